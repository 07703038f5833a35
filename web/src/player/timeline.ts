import type { Direction, Mark, Skip } from "./api";

/** A part of a video file. `end` is infinite while it is not known. */
export interface TimeRange {
  start: number;
  end: number;
}

/** A seek stays this far from the end, where it would finish playback at once. */
const END_MARGIN = 0.05;
/** The browser may land a little before the end of a skip, which must not start the same skip again. */
const SKIP_TAIL = 0.25;
const NEXT_TOLERANCE = 0.5;
/** A file may be this much shorter than the library says without being taken for one read only in part. */
const SHORTFALL_TOLERANCE = 1;

export const rangeLength = (range: TimeRange) => range.end - range.start;

export const contains = (range: TimeRange, time: number) => range.start <= time && time < range.end;

export const clampSeek = (range: TimeRange, time: number) =>
  Math.max(range.start, Math.min(time, range.end - END_MARGIN));

export const elapsed = (range: TimeRange, time: number) =>
  Math.max(0, Math.min(time, range.end) - range.start);

export const percentAt = (range: TimeRange, time: number) =>
  (elapsed(range, time) / rangeLength(range)) * 100 || 0;

/**
 * WebKitGTK gives a fragmented MP4 without a stated length the length of the fragments it has read so far,
 * and cannot seek past them; the range that the library knows then ends well after the video's duration.
 */
export const endsShortOf = (range: TimeRange, duration: number) =>
  Number.isFinite(range.end) && !(duration > range.end - SHORTFALL_TOLERANCE);

export const overlappingSkips = (range: TimeRange, skips: readonly Skip[]) =>
  skips.filter((skip) => skip.b > range.start && skip.a < range.end);

export const skipAt = (skips: readonly Skip[], time: number) =>
  skips.find((skip) => skip.a <= time && time < skip.b - SKIP_TAIL);

export const isKill = (mark: Mark) => mark.type === "kill";

export const markLabel = (mark: Mark) => mark.label || (isKill(mark) ? "キル" : "デス");

export interface KillJump {
  /** Seconds shown before the kill. */
  leadIn: number;
  /** A target that was passed less than this long ago is not "previous": pressing twice must go further back. */
  justPassed: number;
}

export function killJumpTarget(
  range: TimeRange,
  marks: readonly Mark[],
  jump: KillJump,
  time: number,
  direction: Direction,
): number | undefined {
  const targets = marks.filter(isKill).map((kill) => Math.max(range.start, kill.t - jump.leadIn));
  return direction > 0
    ? targets.find((target) => target > time + NEXT_TOLERANCE)
    : targets.findLast((target) => target < time - jump.justPassed);
}
