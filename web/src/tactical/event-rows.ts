import type { MatchEvent } from "./events";
import { sideOf, type Players, type Side } from "./players";
import type { Cast } from "./replay";
import type { Round } from "./rounds";
import { sceneTitle } from "./wording";

/** A line of the round's event list: a scene or a cast. */
export type EventRow = { ms: number; title: string; side: Side } & ({ scene: MatchEvent } | { cast: Cast });

export function visibleCasts(players: Players, round: Round, enemiesShown: boolean): Cast[] {
  return round.casts.filter((cast) => enemiesShown || sideOf(players, cast.player) !== "enemy");
}

export function eventRows(players: Players, round: Round, enemiesShown: boolean): EventRow[] {
  const scenes = round.events.map((scene) => ({
    scene,
    ms: scene.relative,
    title: sceneTitle(players, scene),
    side: sideOf(players, scene.actor),
  }));
  const casts = visibleCasts(players, round, enemiesShown).map((cast) => ({
    cast,
    ms: cast.ms - (round.replayOffset ?? 0),
    title: `${cast.ability.name} 発動${cast.hits > 0 ? ` (${cast.hits}人ヒット)` : ""}`,
    side: sideOf(players, cast.player),
  }));
  return [...scenes, ...casts.filter((row) => row.cast.listed && row.ms >= 0)].sort((a, b) => a.ms - b.ms);
}
