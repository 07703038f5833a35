import { html } from "lit-html";
import { guard } from "lit-html/directives/guard.js";
import { artUrl } from "../../art/lookup";
import type { AbilityArt } from "../../art/tactical-art";
import { icon } from "../../ui/icons";
import type { Player } from "../players";
import type { Round } from "../rounds";
import { abilityCount, type Timeline } from "../timeline";
import { SIDE_WORDS } from "../wording";

function abilityItem({ image, name }: AbilityArt, count: number | undefined) {
  return html`<li>
    <span class="tactical-glyph"><img src=${artUrl(image)} alt="" loading="lazy" /></span>
    <span>${name}<span class="muted">${count === undefined ? "" : ` · ラウンド中 ${count}回`}</span></span>
  </li>`;
}

function playerEntry(timeline: Timeline, round: Round, player: Player) {
  return html`<details class=${player.side}>
    <summary>
      <img class="art art-agent" src=${player.icon} alt="" />
      <span><strong>${player.agentName}</strong><small>${SIDE_WORDS[player.side]}</small></span>
      ${icon("chevron-down")}
    </summary>
    <ul>
      ${player.abilities.map((ability) => abilityItem(ability, abilityCount(timeline, round.number, player.id, ability.slot)))}
    </ul>
  </details>`;
}

export function rosterView(timeline: Timeline, round: Round) {
  const entries = () =>
    [...timeline.players.values()]
      .filter((player) => player.icon)
      .map((player) => playerEntry(timeline, round, player));
  return html`<section class="tactical-block tactical-players" aria-label="試合に出たエージェント">
    ${guard([timeline, round], entries)}
  </section>`;
}
