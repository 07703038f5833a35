import { html, nothing, svg, type TemplateResult } from "lit-html";
import { rankImageUrl } from "../art/lookup";
import { rankDate, shortDate } from "../format/dates";
import { factLine } from "../format/match";
import { isKnown, parClass, signed } from "../format/numbers";
import { data } from "../state/data";
import { redraw } from "../state/signals";
import { lastRank } from "../stats/band";
import { LOSS_COLOR, nameLines, WIN_COLOR } from "../stats/figures";
import { dots, filledLine, levelLine } from "../stats/line-chart";
import { COMPETITIVE, matchesOfMode } from "../stats/modes";
import { rankCrest } from "../ui/art";
import { chartCanvas, type ChartPoint } from "../ui/charts";
import { segmented, type Choice } from "../ui/controls";
import { emptyState } from "../ui/panels";
import { plotRank, RANK_CANVAS, type RankPlot, type TierLine } from "./rank-plot";

const PERIODS: Choice<number>[] = [
  [7, "7日"],
  [30, "30日"],
];
const GRID_LINES = 4;
const CREST_SIZE = 28;
const CROWDED_POINTS = 40;

let days = 30;

function pickDays(chosen: number): void {
  days = chosen;
  redraw();
}

function identity(): TemplateResult {
  const {
    points: [newest],
    checkedAt,
  } = data.rankHistory;
  const rank = newest?.rank ?? lastRank(matchesOfMode(data.matches, COMPETITIVE));
  const source = checkedAt && newest ? `${rankDate(checkedAt)} に確認` : rank && "最後に記録されたランク";
  return html`<div class="rank-identity">
    ${rankCrest(rank)}${nameLines(rank ?? "ランク未取得", factLine(newest && `${newest.rr} RR`, source))}
  </div>`;
}

function tierLabel({ y, rank, rr }: TierLine) {
  if (rr !== null) return svg`<text class="chart-level" x=${RANK_CANVAS.left - 8} y=${y}>${rr} RR</text>`;
  const crest = rank && rankImageUrl(rank);
  return crest
    ? svg`<image href=${crest} y=${y - CREST_SIZE / 2} width=${CREST_SIZE} height=${CREST_SIZE}><title>${rank}</title></image>`
    : nothing;
}

function drawing({ points, tiers }: RankPlot): unknown[] {
  const { top, bottom } = RANK_CANVAS;
  return [
    Array.from({ length: GRID_LINES }, (_, line) =>
      levelLine(RANK_CANVAS, top + ((bottom - top) * line) / (GRID_LINES - 1)),
    ),
    tiers.map((tier) => [levelLine(RANK_CANVAS, tier.y, "rank-tier"), tierLabel(tier)]),
    filledLine("rank-fill", points, RANK_CANVAS),
    dots(points.slice(0, -1), 2),
    points
      .slice(-1)
      .map(
        ({ x, y }) =>
          svg`<circle class="rank-glow" cx=${x} cy=${y} r="10" /><circle class="rank-now" cx=${x} cy=${y} r="4" />`,
      ),
  ];
}

function chartPoints({ points }: RankPlot): ChartPoint[] {
  return points.map(({ x, y, point: { date, change, rank, rr } }) => ({
    x,
    y,
    top: rankDate(date),
    badge: { text: `${signed(change)} RR`, tone: !isKnown(change) ? "" : change >= 0 ? "win" : "loss" },
    value: `${rank ?? ""} ${rr} RR`,
  }));
}

function chart(plot: RankPlot): TemplateResult {
  const { points, change } = plot;
  const [first, last] = [points[0], points.at(-1)].map((end) => shortDate(end?.point.date));
  return html`${chartCanvas({
      name: "rank",
      ...RANK_CANVAS,
      label: `${days}日のランク推移 ${points.length}試合 増減の合計 ${signed(change)} RR`,
      drawing: drawing(plot),
      points: chartPoints(plot),
      hitRadius: points.length > CROWDED_POINTS ? 7 : 11,
      color: change >= 0 ? WIN_COLOR : LOSS_COLOR,
    })}
    <p class="hint">
      ${points.length} 試合 · 増減の合計 <b class=${parClass(change)}>${signed(change)} RR</b> ·
      ${first}〜${last}
    </p>`;
}

export function rankChart(): TemplateResult {
  const { points } = data.rankHistory;
  const plot = plotRank(points, days, Date.now());
  const reason =
    points.length === 0 ? "（ランク履歴は 1 日に 1 回、VALORANT を閉じているときに取得します）" : "";
  return html`<section class="panel rank-panel" aria-label="ランク推移">
    <header class="section-heading">
      ${identity()}${segmented({ label: "ランク推移の期間", choices: PERIODS, selected: days, pick: pickDays })}
    </header>
    ${plot ? chart(plot) : emptyState(`この期間のランクの記録はありません${reason}。`)}
  </section>`;
}
