import { html, nothing, svg, type TemplateResult } from "lit-html";
import { monthDay, timeOf } from "../../format/dates";
import { outcomeClass, outcomeText, scoreText } from "../../format/match";
import { MISSING, parClass } from "../../format/numbers";
import { matchLink } from "../../shell/route";
import type { Match } from "../../state/data";
import { redraw } from "../../state/signals";
import { chartCanvas, type ChartPoint } from "../../ui/charts";
import { segmented } from "../../ui/controls";
import { emptyState, panel } from "../../ui/panels";
import { dots, filledLine, levelLine } from "../line-chart";
import { knownValues } from "../measures";
import { METRICS, type Metric, type MetricKey } from "../metrics";
import { plotTrend, TREND_CANVAS, type TrendPlot } from "../trend-plot";

const CROWDED_POINTS = 50;

let chosenMetric: MetricKey = "acs";

function pickMetric(key: MetricKey): void {
  chosenMetric = key;
  redraw();
}

function averagePill(y: number, text: string): TemplateResult {
  const width = Math.max(58, 8 * text.length + 14);
  return svg`<g class="chart-pill" transform="translate(${TREND_CANVAS.right - width} ${y})">
    <rect y="-11" width=${width} height="22" rx="11" /><text x=${width / 2}>${text}</text>
  </g>`;
}

function drawing(
  { levels, ticks, points, average }: TrendPlot,
  { format }: Metric,
  dotRadius: number,
): unknown[] {
  const { left, height } = TREND_CANVAS;
  return [
    levels.map(
      ({ y, value }) =>
        svg`${levelLine(TREND_CANVAS, y)}<text class="chart-level" x=${left - 10} y=${y}>${format(value)}</text>`,
    ),
    ticks.map(({ x, label }) => svg`<text class="chart-tick" x=${x} y=${height - 5}>${label}</text>`),
    levelLine(TREND_CANVAS, average.y, "chart-average"),
    filledLine("trend-fill", points, TREND_CANVAS),
    dots(points, dotRadius),
    averagePill(average.y, `平均 ${format(average.value)}`),
  ];
}

function chartPoints({ points }: TrendPlot<Match>, { label, format }: Metric): ChartPoint[] {
  return points.map(({ x, y, value, match }) => ({
    x,
    y,
    href: matchLink(match.id),
    top: `${match.date} · ${match.map}`,
    badge: { text: outcomeText(match), tone: outcomeClass(match) },
    value: `${label} ${format(value)}`,
    subLine: `${match.agent} · ${scoreText(match.score)} · クリックで詳細`,
  }));
}

function trend(plot: TrendPlot<Match>, metric: Metric): TemplateResult {
  const { points, recent, average } = plot;
  const crowded = points.length > CROWDED_POINTS;
  return html`${chartCanvas({
      name: "trend",
      ...TREND_CANVAS,
      label: `試合ごとの${metric.label}（${points.length}試合。点を押すと試合詳細）`,
      drawing: drawing(plot, metric, crowded ? 2 : 2.6),
      points: chartPoints(plot, metric),
      hitRadius: crowded ? 8 : 14,
    })}
    <p class="panel-foot">
      <span
        >直近${recent.count}試合の平均
        <b class=${parClass(recent.value, average.value)}>${metric.format(recent.value)}</b></span
      >
      <span>対象${points.length}試合の平均 <b>${metric.format(average.value)}</b></span>
      <span class="trailing">点にカーソルを合わせると詳細 · クリックで試合詳細</span>
    </p>`;
}

export function trendChart(matches: Match[]): TemplateResult {
  const offered = (Object.keys(METRICS) as MetricKey[]).filter((key) =>
    matches.some((match) => METRICS[key].of(match) !== null),
  );
  const selected = offered.includes(chosenMetric) ? chosenMetric : (offered[0] ?? "acs");
  const metric = METRICS[selected];
  const plot = plotTrend(matches, metric, ({ fullDate }) =>
    timeOf(fullDate) === null ? MISSING : monthDay(fullDate),
  );
  const [newest] = knownValues(matches, metric.of);
  const choices = offered.map((key) => [key, METRICS[key].label] as const);
  return panel(
    {
      title: "試合ごとの推移",
      note: html`<strong>${metric.format(newest)}</strong> 最新の${metric.label}`,
      actions:
        offered.length > 0
          ? segmented({ label: "推移の指標", choices, selected, pick: pickMetric })
          : nothing,
      className: "trend-panel",
    },
    plot ? trend(plot, metric) : emptyState("推移を描ける試合が足りません。"),
  );
}
