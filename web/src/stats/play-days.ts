import type { Match } from "../api/snapshot";
import { playDay, type PlayDay } from "../format/dates";

export interface PlayedDay<M extends Match = Match> extends PlayDay {
  matches: M[];
}

/** Splits matches that are in date order; lazily, since dating a match is slow and few days are shown. */
export function* playedDays<M extends Match>(matches: M[]): Generator<PlayedDay<M>, void> {
  let current: PlayedDay<M> | undefined;
  for (const match of matches) {
    const day = playDay(match.fullDate);
    if (current?.key !== day.key) {
      if (current) yield current;
      current = { ...day, matches: [] };
    }
    current.matches.push(match);
  }
  if (current) yield current;
}
