import { html, nothing, type TemplateResult } from "lit-html";
import { repeat } from "lit-html/directives/repeat.js";
import { clockTime } from "../format/dates";
import { factLine, kdaText } from "../format/match";
import { MISSING, rounded, twoDecimals, withUnit } from "../format/numbers";
import { matchLink } from "../shell/route";
import type { Match } from "../state/data";
import { artImage } from "../ui/art";
import { followRow } from "../ui/controls";
import { icon } from "../ui/icons";
import { twoLines } from "./figures";
import {
  agentName,
  clipCount,
  crestOrName,
  mvpBadge,
  playControl,
  resultBlock,
  rrChange,
  videoLabel,
} from "./match-parts";
import { adrOf, kdOf } from "./measures";
import { metricText } from "./metrics";
import { isRoundBased } from "./modes";

export const HISTORY_COLUMNS = 11;

/** `body` is one or more `tbody` elements. */
export function historyTable(body: unknown): TemplateResult {
  return html`<table class="table history-table">
    <thead>
      <tr>
        <th>結果</th>
        <th>マップ / 時刻</th>
        <th>エージェント</th>
        <th class="number">K / D / A</th>
        <th class="number">ACS</th>
        <th class="number">HS%</th>
        <th class="number">RR</th>
        <th class="round-strip-cell">ラウンド推移</th>
        <th class="centered">ランク</th>
        <th>順位</th>
        <th class="number">映像</th>
      </tr>
    </thead>
    ${body}
  </table>`;
}

export function historyRows(matches: Match[], { showMode }: { showMode: boolean }) {
  return repeat(
    matches,
    (match) => match.id,
    (match) => historyRow(match, showMode),
  );
}

export function kdaBlock(match: Match, withoutKd: string): TemplateResult {
  const kd = kdOf(match);
  return twoLines(kdaText(match.kda), kd === null ? withoutKd : `${twoDecimals(kd)} KD`);
}

export function acsBlock(match: Match, withoutAdr: string): TemplateResult {
  const adr = adrOf(match);
  return twoLines(metricText("acs", match), adr === null ? withoutAdr : `ADR ${rounded(adr)}`);
}

function roundStrip({ mode, roundList = [] }: Match) {
  if (!isRoundBased(mode) || roundList.length === 0) return nothing;
  return html`<span class="round-strip" aria-hidden="true"
    >${roundList.map(({ won }) => html`<i class=${won ? "win" : "loss"}></i>`)}</span
  >`;
}

function historyRow(match: Match, showMode: boolean): TemplateResult {
  const link = matchLink(match.id);
  const clips = clipCount(match);
  return html`<tr class="clickable" @click=${followRow(link)}>
    <td>${resultBlock(match)}</td>
    <td>
      <a class="named" href=${link} aria-label="${match.map} ${match.date} の試合詳細">
        ${artImage("map", match.map, "map-thumb")}
        ${twoLines(match.map, factLine(clockTime(match.fullDate), showMode && match.mode))}
      </a>
    </td>
    <td>${agentName(match.agent)}</td>
    <td class="number">${kdaBlock(match, MISSING)}</td>
    <td class="number">${acsBlock(match, "")}</td>
    <td class="number"><b>${metricText("hs", match)}</b></td>
    <td class="number"><b>${rrChange(match)}</b></td>
    <td class="round-strip-cell">${roundStrip(match)}</td>
    <td class="centered">${crestOrName(match.rank)}</td>
    <td>${twoLines(withUnit(match.matchPlace, "位"), mvpBadge(match))}</td>
    <td>
      <span class="match-media">
        <small>${clips > 0 ? `${clips}本` : videoLabel(match)}</small
        >${playControl(match)}${icon("chevron-right")}
      </span>
    </td>
  </tr>`;
}
