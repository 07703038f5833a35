import { html, nothing, type TemplateResult } from "lit-html";
import type { BoardRow, Side } from "../api/snapshot";
import { sideLabel } from "../format/match";
import { percent } from "../format/numbers";
import type { Match } from "../state/data";
import { figure, legendKey, shareBar, WIN_COLOR } from "../stats/figures";
import { sideResults, winRate } from "../stats/measures";
import { isRoundBased } from "../stats/modes";
import { resultsText } from "../stats/totals";
import { panel } from "../ui/panels";
import { noDataPanel, notStored } from "./no-data";
import { compareTeams, knowsOtherPlayers } from "./team-comparison";

function sidesPanel(match: Match): TemplateResult | null {
  if (!isRoundBased(match.mode) || !match.sides) return null;
  const tile = (side: Side) => {
    const results = sideResults([match], side);
    const rate = winRate(results);
    return html`<div class="side-tile">
      ${figure(sideLabel(side), resultsText(results), `勝率 ${percent(rate)}`)}${shareBar(rate, WIN_COLOR)}
    </div>`;
  };
  return panel(
    { title: "攻守別のラウンド", className: "sides-panel" },
    html`<div class="fact-tiles">${tile("attack")}${tile("defense")}</div>`,
  );
}

function comparisonPanel(board: BoardRow[], roundBased: boolean): TemplateResult {
  const legend = html`<p class="legend">
    ${legendKey("var(--ally-color)", "味方")}${legendKey("var(--enemy-color)", "敵")}
  </p>`;
  const rows = compareTeams(board, roundBased).map(
    ({ label, ally, enemy, allyPercent }) =>
      html`<li class="comparison-row">
        <b>${ally}</b><span class="hint">${label}</span><b>${enemy}</b>
        <div class="comparison-bar" style="--home-share: ${allyPercent}%"></div>
      </li>`,
  );
  return panel(
    { title: "チーム比較", actions: legend },
    html`<ul class="comparison">
      ${rows}
    </ul>`,
  );
}

export function teamsTab(match: Match): TemplateResult {
  const { board = [], stored, mode } = match;
  if (board.length === 0)
    return noDataPanel(stored ? notStored("チームの記録") : "この試合のチームの記録は保存されていません。");
  const sides = sidesPanel(match);
  if (!knowsOtherPlayers(board)) {
    return (
      sides ??
      noDataPanel("この試合では、ほかのプレイヤーの成績を出していないため、チームの比較はありません。")
    );
  }
  return html`<div class="team-analysis">
    ${comparisonPanel(board, isRoundBased(mode))}${sides ?? nothing}
  </div>`;
}
