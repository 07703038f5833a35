import { html, nothing, type TemplateResult } from "lit-html";
import { factLine } from "../../format/match";
import { matchLink, statsLink } from "../../shell/route";
import type { Match } from "../../state/data";
import { emptyState, panel } from "../../ui/panels";
import type { Selection } from "../band";
import { figure, moreLink, nameLines, twoLines } from "../figures";
import { acsBlock, kdaBlock } from "../history-table";
import { keyMeasures, type KeyMeasure } from "../key-measures";
import type { FilterRegistry } from "../lookup";
import { agentName, clipCount, playControl, resultBlock, rrChange } from "../match-parts";
import { metricText } from "../metrics";
import { ALL } from "../modes";
import { roundCharts } from "./round-charts";
import { sideCards } from "./side-cards";
import { trendChart } from "./trend-chart";

const RECENT_MATCHES = 6;

function keyFigure({ label, value, aside }: KeyMeasure): TemplateResult {
  return figure(
    label,
    value,
    aside && html`<span class=${aside.tone ?? ""} title=${aside.title ?? nothing}>${aside.text}</span>`,
  );
}

function keyMeasurePanel({ counted, modeMatches, roundBased }: Selection): TemplateResult {
  const compared = counted.length !== modeMatches.length;
  const measures = keyMeasures(counted, compared ? modeMatches : null, roundBased);
  return panel(
    {
      title: "主要な成績",
      actions: compared && html`<small class="muted">緑・赤の数値は同じモードの全期間比</small>`,
    },
    html`<div class="key-measures">${measures.map(keyFigure)}</div>`,
  );
}

function recentMatch(match: Match, showMode: boolean): TemplateResult {
  const clips = clipCount(match);
  return html`<li class="recent-match">
    <a href=${matchLink(match.id)}>
      ${resultBlock(match)}${nameLines(match.map, factLine(match.date, showMode && match.mode))}${agentName(match.agent)}
      ${kdaBlock(match, "K/D")}${acsBlock(match, "ACS")}${twoLines(metricText("hs", match), "HS%")}${twoLines(rrChange(match), "RR")}
    </a>
    <span class="match-media">
      ${clips > 0 ? html`<span class="chip" title="クリップ ${clips}本">${clips}本</span>` : nothing}${playControl(match)}
    </span>
  </li>`;
}

function recentMatches({ counted, mode }: Selection): TemplateResult {
  const rows = counted.slice(0, RECENT_MATCHES).map((match) => recentMatch(match, mode === ALL));
  return panel(
    { title: "直近の試合", actions: moreLink(statsLink("history"), "戦歴をすべて見る") },
    rows.length > 0
      ? html`<ul class="recent-matches">
          ${rows}
        </ul>`
      : emptyState("この条件の試合がありません。"),
  );
}

export function overviewTab(selected: Selection, filters: FilterRegistry): TemplateResult {
  return html`<div class="stats-overview">
    <div class="stack stats-side">${sideCards(selected)}</div>
    <div class="stack">
      ${keyMeasurePanel(selected)}${trendChart(selected.counted)}${recentMatches(selected)}${roundCharts(selected, filters)}
    </div>
  </div>`;
}
