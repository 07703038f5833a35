import type { Match, Season } from "../api/snapshot";
import { groupBy } from "./groups";
import { compareFigures } from "./measures";
import { ALL } from "./modes";

const UNKNOWN_ACT = "?";

export interface ActOption {
  id: string;
  name: string;
  count: number;
}

export const actOf = (match: Match) => match.season ?? UNKNOWN_ACT;

export function actName(seasons: Season[], id: string): string {
  if (id === ALL) return "全期間";
  return seasons.find((season) => season.id === id)?.name ?? "名称不明のアクト";
}

/** Once the table has run out, the newest match tells which act is being played. */
export function currentAct(seasons: Season[], matches: Match[], now: number): string {
  const running = seasons.find(({ start, end }) => Date.parse(start) <= now && now < Date.parse(end));
  return running?.id ?? matches.map(actOf).find((id) => id !== UNKNOWN_ACT) ?? ALL;
}

export function matchesOfAct<M extends Match>(matches: M[], act: string): M[] {
  return act === ALL ? matches : matches.filter((match) => actOf(match) === act);
}

export function newestActsFirst(seasons: Season[], ids: Iterable<string>): string[] {
  const starts = new Map(seasons.map((season) => [season.id, Date.parse(season.start)]));
  return [...ids].sort((a, b) => compareFigures(starts.get(a), starts.get(b), "descending"));
}

/** The acts that were played and those that are `alwaysOffered`, newest first; all time is not among them. */
export function actOptions(seasons: Season[], matches: Match[], alwaysOffered: string[]): ActOption[] {
  const played = groupBy(matches, actOf);
  const ids = new Set([...alwaysOffered, ...played.keys()]);
  ids.delete(ALL);
  return newestActsFirst(seasons, ids).map((id) => ({
    id,
    name: actName(seasons, id),
    count: played.get(id)?.length ?? 0,
  }));
}
