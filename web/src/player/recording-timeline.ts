import type { Mark, Skip } from "./api";
import type { RecordedRound, RecordingEntry } from "./recording-entry";
import { contains, isKill, type TimeRange } from "./timeline";

/** Seconds shown before an event that is jumped to. */
export const SEEK_BEFORE = 3;
/** Seconds kept after a death before the wait for the next round is skipped. */
const DEATH_KEEP = 3;
/** No round lasts longer, so a later buy phase means that one was not detected. */
const MAX_DEAD_GAP = 160;
const SHORTEST_DEAD_TIME = 1;

export interface RoundMark {
  round: RecordedRound;
  t: number;
  combatStart: number;
}

export type TimelineRow = RoundMark | { event: Mark; index: number; t: number };

export interface RecordingTimeline {
  range: TimeRange;
  /** Kills and deaths in time order. */
  events: Mark[];
  skips: Skip[];
  /** Rounds and events as the list beside the video shows them. */
  rows: TimelineRow[];
}

export function recordingTimeline(entry: RecordingEntry): RecordingTimeline {
  const range = { start: entry.range?.[0] ?? 0, end: entry.range?.[1] ?? (entry.duration_sec || Infinity) };
  const events = eventMarks(entry, range);
  const eventRows = events.map((event, index) => ({ event, index, t: event.t }));
  return {
    range,
    events,
    skips: skipRanges(entry.buy_phases ?? [], events),
    // The sort is stable, which keeps a round ahead of an event at the same moment.
    rows: [...roundMarks(entry, range), ...eventRows].sort((a, b) => a.t - b.t),
  };
}

/** The event that is being shown, or whose lead-in is; -1 before the first. */
export const currentEventIndex = (events: readonly Mark[], time: number) =>
  events.findLastIndex((event) => event.t - SEEK_BEFORE - 0.5 <= time);

function eventMarks(entry: RecordingEntry, range: TimeRange): Mark[] {
  return (entry.events ?? [])
    .filter(({ t }) => Number.isFinite(t) && contains(range, t))
    .map(({ t, kind, hs }) => ({
      t,
      type: kind,
      hs,
      label: kind === "kill" && hs ? "キル（ヘッドショット）" : null,
    }))
    .sort((a, b) => a.t - b.t);
}

function roundMarks({ rounds = [], api_offset: offset }: RecordingEntry, range: TimeRange): RoundMark[] {
  return rounds.flatMap((round) => {
    const synchronised =
      round.start_in_match != null && offset != null ? round.start_in_match + offset : null;
    const t = round.buy?.[0] ?? round.start ?? synchronised;
    if (t === null) return [];
    const combatStart = round.buy?.[1] ?? t;
    return t < range.end && combatStart >= range.start ? [{ round, t, combatStart }] : [];
  });
}

function skipRanges(buyPhases: readonly [number, number][], events: readonly Mark[]): Skip[] {
  const kills = events.filter(isKill);
  const deadTime = ({ t: death }: Mark): Skip[] => {
    const nextPhase = buyPhases.find(([start]) => start > death);
    if (!nextPhase) return [];
    const [start, end] = nextPhase;
    if (start - death > MAX_DEAD_GAP || start <= death + DEATH_KEEP + SHORTEST_DEAD_TIME) return [];
    // A kill after one's own death points to a detection error: better skip nothing.
    if (kills.some((kill) => death < kill.t && kill.t < start)) return [];
    return [{ a: death + DEATH_KEEP, b: end, label: "デス後を飛ばしました" }];
  };
  return [
    ...buyPhases.map(([a, b]) => ({ a, b, label: "購入フェーズを飛ばしました" })),
    ...events.filter((event) => event.type === "death").flatMap(deadTime),
  ].sort((first, second) => first.a - second.a);
}
