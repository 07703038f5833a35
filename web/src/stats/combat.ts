// What the kills of a list of matches say about weapons, hit zones and opponents.
import type { Match, Shots, WeaponUse } from "../api/snapshot";
import { isKnown } from "../format/numbers";
import { groupBy, isNamedAgent } from "./groups";
import { hitCount, ratio, total } from "./measures";

const NOT_A_WEAPON = "アビリティなど";

export interface WeaponTotal<M extends Match = Match> {
  name: string;
  kills: number;
  /** Of all the kills made with weapons. */
  share: number;
  distance: number | null;
  uses: { match: M; use: WeaponUse }[];
}

export interface HitZone {
  zone: keyof Shots;
  label: string;
  count: number;
  percent: number;
}

export interface Foe<M extends Match = Match> {
  agent: string;
  kills: number;
  deaths: number;
  meetings: { match: M; kills: number; deaths: number }[];
}

/** Most kills first. */
export function weaponTotals<M extends Match>(matches: M[]): WeaponTotal<M>[] {
  const allUses = matches.flatMap((match) =>
    (match.weapons ?? [])
      .filter((use) => use.kills > 0 && use.name !== NOT_A_WEAPON)
      .map((use) => ({ match, use })),
  );
  const allKills = total(allUses.map(({ use }) => use.kills));
  return [...groupBy(allUses, ({ use }) => use.name)]
    .map(([name, uses]) => {
      const kills = total(uses.map(({ use }) => use.kills));
      return {
        name,
        kills,
        share: kills / allKills,
        distance: meanDistance(uses.map(({ use }) => use)),
        uses,
      };
    })
    .sort((a, b) => b.kills - a.kills);
}

function meanDistance(uses: WeaponUse[]): number | null {
  let metres = 0;
  let kills = 0;
  for (const { dist, distCount = 0 } of uses) {
    if (!isKnown(dist)) continue;
    metres += dist * distCount;
    kills += distCount;
  }
  return ratio(metres, kills);
}

/** The legs take what rounding leaves, so that the three add up to 100. Empty without hits. */
export function hitZones(shots: Shots): HitZone[] {
  const hits = hitCount(shots);
  if (hits === 0) return [];
  const head = Math.round((100 * shots.head) / hits);
  const body = Math.round((100 * shots.body) / hits);
  return [
    { zone: "head", label: "頭", count: shots.head, percent: head },
    { zone: "body", label: "胴", count: shots.body, percent: body },
    { zone: "leg", label: "脚", count: shots.leg, percent: Math.max(0, 100 - head - body) },
  ];
}

/** The agent that troubles the user most comes first. */
export function foes<M extends Match>(matches: M[]): Foe<M>[] {
  const meetings = matches.flatMap((match) => {
    // A deathmatch can hold several opponents who play the same agent.
    const duels = (match.duels ?? []).filter((duel) => isNamedAgent(duel.agent) && duel.k + duel.d > 0);
    return [...groupBy(duels, (duel) => duel.agent)].map(([agent, rows]) => ({
      agent,
      match,
      kills: total(rows.map((duel) => duel.k)),
      deaths: total(rows.map((duel) => duel.d)),
    }));
  });
  return [...groupBy(meetings, (meeting) => meeting.agent)]
    .map(([agent, rows]) => ({
      agent,
      kills: total(rows.map((meeting) => meeting.kills)),
      deaths: total(rows.map((meeting) => meeting.deaths)),
      meetings: rows,
    }))
    .sort((a, b) => b.deaths - b.kills - (a.deaths - a.kills) || b.deaths - a.deaths);
}
