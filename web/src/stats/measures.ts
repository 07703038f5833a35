// The figures that every screen derives from a list of matches. What is not known is null and
// takes no part in a sum or an average.
import type { Match, Shots, Side } from "../api/snapshot";
import { isKnown, type MaybeNumber } from "../format/numbers";
import { isRoundBased } from "./modes";

export interface Results {
  wins: number;
  losses: number;
  draws: number;
}

export function knownValues<T>(items: readonly T[], figure: (item: T) => MaybeNumber): number[] {
  return items.map(figure).filter(isKnown);
}

export function total(values: readonly number[]): number {
  return values.reduce((sum, value) => sum + value, 0);
}

export function sumOf<T>(items: readonly T[], figure: (item: T) => MaybeNumber): number | null {
  const values = knownValues(items, figure);
  return values.length > 0 ? total(values) : null;
}

export function averageOf<T>(items: readonly T[], figure: (item: T) => MaybeNumber): number | null {
  const values = knownValues(items, figure);
  return ratio(total(values), values.length);
}

export function ratio(part: number, whole: number): number | null {
  return whole > 0 ? part / whole : null;
}

/** For sorting: unknown figures go last in either direction. */
export function compareFigures(
  a: MaybeNumber,
  b: MaybeNumber,
  direction: "ascending" | "descending",
): number {
  if (!isKnown(a) || !isKnown(b)) return Number(isKnown(b)) - Number(isKnown(a));
  return direction === "ascending" ? a - b : b - a;
}

export function killRatio(kills: MaybeNumber, deaths: MaybeNumber): number | null {
  return isKnown(kills) && isKnown(deaths) ? kills / Math.max(1, deaths) : null;
}

export const kdOf = (match: Match) => killRatio(match.kda[0], match.kda[1]);
export const hsOf = (match: Match) => match.hs;
export const acsOf = perRound("acs");
export const adrOf = perRound("adr");
export const kastOf = perRound("kast");
export const damageDeltaOf = perRound("dd");

function perRound(member: "acs" | "adr" | "kast" | "dd") {
  return (match: Match) => (isRoundBased(match.mode) ? (match[member] ?? null) : null);
}

export function countResults(matches: readonly Match[]): Results {
  const results = { wins: 0, losses: 0, draws: 0 };
  for (const match of matches) {
    if (match.draw) results.draws++;
    else if (match.won === true) results.wins++;
    else if (match.won === false) results.losses++;
  }
  return results;
}

export function winRate({ wins, losses, draws }: Results): number | null {
  return ratio(wins, wins + losses + draws);
}

export function totalKd(matches: readonly Match[]): number | null {
  const complete = matches.filter((match) => kdOf(match) !== null);
  return killRatio(
    sumOf(complete, (match) => match.kda[0]),
    sumOf(complete, (match) => match.kda[1]),
  );
}

export function totalShots(matches: readonly Match[]): Shots {
  const hits = (zone: keyof Shots) => sumOf(matches, (match) => match.shots?.[zone]) ?? 0;
  return { head: hits("head"), body: hits("body"), leg: hits("leg") };
}

export function hitCount(shots: Shots): number {
  return shots.head + shots.body + shots.leg;
}

/** In percent. */
export function headHitShare(matches: readonly Match[]): number | null {
  const shots = totalShots(matches);
  return ratio(100 * shots.head, hitCount(shots));
}

/** Rounds won and lost on one side. */
export function sideResults(matches: readonly Match[], side: Side): Results {
  const counts = matches
    .filter((match) => isRoundBased(match.mode))
    .map((match) => match.sides?.[side === "attack" ? 0 : 1]);
  return {
    wins: sumOf(counts, (count) => count?.[0]) ?? 0,
    losses: sumOf(counts, (count) => count?.[1]) ?? 0,
    draws: 0,
  };
}
