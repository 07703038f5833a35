import { html, nothing, type TemplateResult } from "lit-html";
import type { BoardRow } from "../api/snapshot";
import { factLine, kdaText, outcomeClass, outcomeText, scoreText } from "../format/match";
import { isKnown, MISSING, signed } from "../format/numbers";
import type { DetailTab } from "../shell/route";
import type { Match } from "../state/data";
import { figure } from "../stats/figures";
import { mvpBadge, playControl, rankName, videoLabel } from "../stats/match-parts";
import { metricText } from "../stats/metrics";
import { isRoundBased } from "../stats/modes";
import { artImage, mapArtStyle } from "../ui/art";
import { splitTeams } from "./team-comparison";

function result(match: Match, tab: DetailTab): TemplateResult {
  const control = tab === "summary" && match.board?.length ? playControl(match, { withText: true }) : nothing;
  return html`<div class="match-summary-result">
    <p>
      <b class="chip ${outcomeClass(match)}">${outcomeText(match)}</b>
      ${isKnown(match.length) ? `${Math.round(match.length / 60)}分 · ` : ""}${control === nothing ? videoLabel(match) : control}
    </p>
    <h2>${match.map}</h2>
    <strong>${scoreText(match.score)}</strong>
  </div>`;
}

function player(match: Match): TemplateResult {
  const { agent, mode, kda, matchPlace, teamPlace, rank } = match;
  const places = factLine(
    isKnown(matchPlace) ? `全体 ${matchPlace}位` : `順位 ${MISSING}`,
    isKnown(teamPlace) && `チーム ${teamPlace}位`,
  );
  return html`<div class="match-summary-player">
    ${artImage("agent", agent)}
    <div>
      <p class="hint">${agent} · ${mode}</p>
      <strong>${kdaText(kda)}</strong>
    </div>
    <div class="match-summary-standing">
      <p>${places} ${mvpBadge(match)}</p>
      ${rank ? rankName(rank) : nothing}
    </div>
  </div>`;
}

function measures(match: Match): TemplateResult {
  const perRound = [
    figure("ACS", metricText("acs", match)),
    figure("ADR", metricText("adr", match)),
    figure("DDΔ", signed(match.dd)),
    figure("KAST", metricText("kast", match)),
  ];
  return html`<div class="match-summary-measures">
    ${figure("K/D", metricText("kd", match))}${figure("HS%", metricText("hs", match))}${isRoundBased(match.mode) ? perRound : nothing}
  </div>`;
}

function roster(label: string, team: string, players: BoardRow[]): TemplateResult {
  return html`<div class="roster ${team}">
    <span class="eyebrow">${label}</span>
    <ul>
      ${players.map(({ agent }) => html`<li title=${agent}>${artImage("agent", agent)}</li>`)}
    </ul>
  </div>`;
}

function rosters({ board = [] }: Match) {
  if (board.length === 0) return nothing;
  const { allies, enemies } = splitTeams(board);
  return html`<div class="match-summary-rosters">
    ${roster("味方", "ally", allies)}${roster("敵", "enemy", enemies)}
  </div>`;
}

export function summaryBand(match: Match, tab: DetailTab): TemplateResult {
  return html`<section
    class="match-summary dark-island"
    aria-label="試合の要約"
    data-outcome=${outcomeClass(match)}
    style=${mapArtStyle(match.map)}
  >
    ${result(match, tab)}
    <div class="match-summary-own">${player(match)}${measures(match)}</div>
    ${rosters(match)}
  </section>`;
}
