// Conversions between the match's clocks (milliseconds) and the recording's file time (seconds).
import type { TacticalRecording } from "../api/snapshot";
import type { MatchEvent } from "./events";
import type { Round } from "./rounds";
import type { Timeline } from "./timeline";

export function eventFileTime(sync: TacticalRecording, event: MatchEvent): number | undefined {
  return event.at === undefined ? undefined : event.at / 1000 + sync.offset;
}

/** Where the round of `event` starts in the file. */
export function roundStartFileTime(sync: TacticalRecording, event: MatchEvent): number | undefined {
  return event.at === undefined ? undefined : (event.at - event.relative) / 1000 + sync.offset;
}

/** `duration` is NaN while the video has not told it. */
export function matchEndFileTime(sync: TacticalRecording, duration: number): number {
  return Math.min(sync.end ?? Infinity, Number.isNaN(duration) ? Infinity : duration);
}

/** Undefined when the recording does not hold that moment. */
export function cursorFileTime(
  sync: TacticalRecording,
  duration: number,
  round: Round,
  cursor: number,
): number | undefined {
  const anchor = round.events.find((event) => event.at !== undefined);
  const roundStart = anchor && roundStartFileTime(sync, anchor);
  if (roundStart === undefined) return undefined;
  const time = roundStart + cursor / 1000;
  return time >= sync.start && time < matchEndFileTime(sync, duration) ? time : undefined;
}

export interface MatchPosition {
  /** Milliseconds on the match clock. */
  elapsed: number;
  round?: Round;
  /** The latest event by then, perhaps of an earlier round. */
  event?: MatchEvent;
}

export function matchPosition(timeline: Timeline, sync: TacticalRecording, fileTime: number): MatchPosition {
  const elapsed = Math.round((fileTime - sync.offset) * 1000);
  const start = timeline.roundStarts.findLast(({ at }) => at <= elapsed);
  return {
    elapsed,
    round: start && timeline.rounds.get(start.round),
    event: timeline.events.findLast(({ at }) => at !== undefined && at <= elapsed),
  };
}
