import type { Direction, Mark } from "./api";
import { isKill, type TimeRange } from "./timeline";

const HL_BEFORE = 5;
const HL_AFTER = 3;
/** A kill at most this long after the previous one belongs to the same burst. */
const HL_GROUP = 10;
/** Once this much of a segment has played, "previous" returns to its start instead of leaving it. */
const REWIND_AFTER = 2;

/** The window around one burst of kills. */
export interface KillSegment extends TimeRange {
  kills: number;
}

export function killSegments(range: TimeRange, events: readonly Mark[]): KillSegment[] {
  const segments: KillSegment[] = [];
  let previousKill = -Infinity;
  for (const { t } of events.filter(isKill)) {
    const end = Math.min(range.end, t + HL_AFTER);
    const burst = segments.at(-1);
    if (burst && t - previousKill <= HL_GROUP) {
      burst.end = end;
      burst.kills++;
    } else {
      segments.push({ start: Math.max(range.start, t - HL_BEFORE), end, kills: 1 });
    }
    previousKill = t;
  }
  return segments;
}

/** The segment that plays at this time or comes next; the number of segments after the last. */
export function segmentIndexAt(segments: readonly KillSegment[], time: number): number {
  const index = segments.findIndex((segment) => segment.end > time);
  return index < 0 ? segments.length : index;
}

export function neighbourSegment(segments: readonly KillSegment[], time: number, direction: Direction) {
  const index = segmentIndexAt(segments, time);
  const current = segments[index];
  if (direction < 0 && current && time - current.start > REWIND_AFTER) return current;
  return segments[index + direction];
}
