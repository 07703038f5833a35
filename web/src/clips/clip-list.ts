import { UNKNOWN_DAY_KEY, type PlayDay } from "../format/dates";
import { data, type Clip, type Match } from "../state/data";
import { groupBy } from "../stats/groups";
import { byId, byLaterStart, byNewest, isFavorite, isHighlight } from "./clip-rules";

export interface ClipFilters {
  view: "highlights" | "all" | "recordings";
  kind: Clip["kind"] | "all";
  sort: "newest" | "kills";
  favoritesOnly: boolean;
  groupByDay: boolean;
  /** The key of a play day, or "all". */
  day: string;
}

export interface CountedDay extends PlayDay {
  count: number;
}

export function offeredKinds(): ClipFilters["kind"][] {
  return data.clips.some((clip) => clip.kind === "medal")
    ? ["all", "auto", "reel", "medal"]
    : ["all", "auto", "reel"];
}

/** Every filter but the day. */
export function listClips({ view, kind, sort, favoritesOnly }: ClipFilters): Clip[] {
  const byKills = (a: Clip, b: Clip) => (sort === "kills" ? (b.kills ?? 0) - (a.kills ?? 0) : 0);
  return data.clips
    .filter((clip) => view !== "highlights" || isHighlight(clip))
    .filter((clip) => kind === "all" || clip.kind === kind)
    .filter((clip) => !favoritesOnly || isFavorite(clip))
    .sort((a, b) => byKills(a, b) || byNewest(a, b) || byId(a, b));
}

/** One match for each recording that can be played. */
export function listRecordings(): Match[] {
  const recorded = data.matches.filter((match) => match.recording);
  const byRecording = groupBy(recorded, (match) => match.recordingId ?? match.recording);
  return [...byRecording.values()].map((matches) => matches[0]!).sort(byLaterStart);
}

/** Newest first, the undated day last. */
export function countDays<Item>(items: Item[], dayOf: (item: Item) => PlayDay): CountedDay[] {
  const order = ({ key }: PlayDay) => (key === UNKNOWN_DAY_KEY ? "" : key);
  return [...groupBy(items, (item) => dayOf(item).key).values()]
    .map((members) => ({ ...dayOf(members[0]!), count: members.length }))
    .sort((a, b) => (order(a) < order(b) ? 1 : -1));
}

export function onDay<Item>(items: Item[], day: string, dayOf: (item: Item) => PlayDay): Item[] {
  return day === "all" ? items : items.filter((item) => dayOf(item).key === day);
}

/** A list sorted by kills has no runs of days to divide it into. */
export function mayGroupByDay({ view, sort }: ClipFilters): boolean {
  return view === "recordings" || sort === "newest";
}
