import { html, nothing, type TemplateResult } from "lit-html";
import { MISSING } from "../../format/numbers";
import { statsLink } from "../../shell/route";
import { data, type Match } from "../../state/data";
import { artImage } from "../../ui/art";
import { emptyState, panel } from "../../ui/panels";
import { actName, actOptions, matchesOfAct } from "../acts";
import { lastRank, pickAct, type Selection } from "../band";
import { colouredResults, colouredTotal, scrollingTable, shareCell, twoLines } from "../figures";
import { agentGroups } from "../groups";
import { rankName } from "../match-parts";
import { ALL, includesCompetitive } from "../modes";
import { TOTALS, totalText } from "../totals";

const TITLE = "アクト別の成績";

function openAct(act: string): void {
  pickAct(act);
  location.hash = statsLink();
}

function mostPlayedAgent(matches: Match[]): unknown {
  const [group] = agentGroups(matches);
  if (!group) return MISSING;
  return html`<span class="named" title=${group.name}
    >${artImage("agent", group.name)}${twoLines(group.name, `${group.matches.length}試合`)}</span
  >`;
}

function actRow(act: string, selected: Selection): TemplateResult {
  const matches = matchesOfAct(selected.modeMatches, act);
  const rank = lastRank(matches);
  return html`<tr>
    <th scope="row">
      <button type="button" class="filter" aria-pressed=${act === selected.act} @click=${() => openAct(act)}>
        <b>${actName(data.seasons, act)}</b>
      </button>
    </th>
    <td class="number">${matches.length}</td>
    <td>${colouredResults(matches)}</td>
    <td class="number">${shareCell(TOTALS.win.of(matches), colouredTotal("win", matches))}</td>
    <td class="number">${totalText("kd", matches)}</td>
    <td class="number">${totalText("hs", matches)}</td>
    ${includesCompetitive(selected.mode) ? html`<td>${rank ? rankName(rank) : MISSING}</td>` : nothing}
    <td>${mostPlayedAgent(matches)}</td>
  </tr>`;
}

export function seasonTab(selected: Selection): TemplateResult {
  const { mode, modeMatches } = selected;
  if (modeMatches.length === 0) return emptyState("取得済みの試合がありません。", "calendar");
  const acts = [ALL, ...actOptions(data.seasons, modeMatches, []).map(({ id }) => id)];
  return panel(
    { title: TITLE },
    scrollingTable(
      TITLE,
      html`<table class="table group-table">
        <thead>
          <tr>
            <th>アクト</th>
            <th class="number">試合</th>
            <th>勝敗</th>
            <th class="number">勝率</th>
            <th class="number">K/D</th>
            <th class="number">HS率</th>
            ${includesCompetitive(mode) ? html`<th>最終ランク</th>` : nothing}
            <th>最多使用</th>
          </tr>
        </thead>
        <tbody>
          ${acts.map((act) => actRow(act, selected))}
        </tbody>
      </table>`,
    ),
  );
}
