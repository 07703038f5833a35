import type { Position } from "./events";
import { between, distance, toRadians } from "./geometry";
import type { Replay, Sample } from "./replay";
import type { Round } from "./rounds";

const STALE_SAMPLE_MS = 3500;
/** Beyond these two limits the step between samples is a gap or a teleport, not a movement. */
const MAX_STEP_MS = 600;
const MAX_STEP_DISTANCE = 750;
const DEATH_GRACE_MS = 120;

const pointOf = ([, x, y]: Sample) => ({ x, y });

/** The index of the last sample at or before `ms`, or -1. */
function bisect(track: Sample[], ms: number): number {
  let [low, high] = [0, track.length];
  while (low < high) {
    const middle = (low + high) >>> 1;
    if (track[middle]![0] <= ms) low = middle + 1;
    else high = middle;
  }
  return low - 1;
}

function movesOnTo(sample: Sample, next: Sample, deathMs: number): boolean {
  return (
    next[0] <= deathMs + DEATH_GRACE_MS &&
    next[0] - sample[0] <= MAX_STEP_MS &&
    distance(pointOf(sample), pointOf(next)) <= MAX_STEP_DISTANCE
  );
}

function shortestTurn(fromDegrees: number, toDegrees: number): number {
  return ((((toDegrees - fromDegrees) % 360) + 540) % 360) - 180;
}

export function poseAt(
  track: Sample[],
  ms: number,
  deathMs = Infinity,
): Omit<Position, "player"> | undefined {
  const index = bisect(track, ms);
  const sample = track[index];
  if (deathMs < ms || !sample || ms - sample[0] > STALE_SAMPLE_MS) return undefined;
  const next = track[index + 1];
  if (!next || !movesOnTo(sample, next, deathMs)) return { ...pointOf(sample), angle: toRadians(sample[3]) };
  const share = (ms - sample[0]) / (next[0] - sample[0]);
  const yaw = sample[3] + shortestTurn(sample[3], next[3]) * share;
  return { ...between(pointOf(sample), pointOf(next), share), angle: toRadians(yaw) };
}

/** Where everyone alive stands `ms` into a round whose replay time is `offset + ms`. */
export function replayPositions(replay: Replay, round: Round, offset: number, ms: number): Position[] {
  return [...replay.tracks].flatMap(([player, track]) => {
    const death = round.events.findLast((event) => event.kind === "kill" && event.victim === player);
    const pose = poseAt(track, offset + ms, death && offset + death.relative);
    return pose ? [{ ...pose, player }] : [];
  });
}
