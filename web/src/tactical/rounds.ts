import type { MatchEvent } from "./events";
import type { Cast, Replay } from "./replay";

export interface Round {
  number: number;
  events: [MatchEvent, ...MatchEvent[]];
  /** Milliseconds from the round's start to its end. */
  length: number;
  /** Added to a time in the round, gives the replay time. Absent when the two clocks cannot be matched. */
  replayOffset?: number;
  /** The casts that are in effect at some time of the round. */
  casts: Cast[];
}

export interface RoundStart {
  round: number;
  /** Milliseconds on the match clock. */
  at: number;
}

const MAX_OFFSET_SPREAD_MS = 200;
const END_TOLERANCE_MS = 1000;
const MAX_AFTERMATH_MS = 60_000;

const ascending = (a: number, b: number) => a - b;

/** The replay knows no round starts, so its clock is matched by the rhythm of the round's deaths. */
function matchClocks(events: MatchEvent[], deaths: number[]): number | undefined {
  const kills = events
    .filter((event) => event.kind === "kill")
    .map((kill) => kill.relative)
    .sort(ascending);
  if (kills.length < 2 || kills.length !== deaths.length) return undefined;
  const differences = kills.map((kill, index) => deaths[index]! - kill).sort(ascending);
  const spread = differences.at(-1)! - differences[0]!;
  return spread <= MAX_OFFSET_SPREAD_MS ? differences[Math.floor(differences.length / 2)] : undefined;
}

/** A round can outlast its last event, as when the spike goes off. An end after a later death is another round's. */
function replayedLength(replay: Replay, offset: number, lastEventMs: number): number {
  const lastEvent = offset + lastEventMs;
  const end = replay.roundEnds.find((time) => time >= lastEvent - END_TOLERANCE_MS);
  const laterDeath = [...replay.deaths.values()].flat().find((time) => time > lastEvent + END_TOLERANCE_MS);
  if (end === undefined || end >= Math.min(lastEvent + MAX_AFTERMATH_MS, laterDeath ?? Infinity))
    return lastEventMs;
  return Math.max(lastEventMs, end - offset);
}

function buildRound(number: number, events: Round["events"], replay: Replay | undefined): Round {
  const lastEventMs = events.at(-1)!.relative;
  const replayOffset = matchClocks(events, replay?.deaths.get(number) ?? []);
  if (!replay || replayOffset === undefined) return { number, events, length: lastEventMs, casts: [] };
  const length = replayedLength(replay, replayOffset, lastEventMs);
  const casts = replay.casts.filter(
    (cast) => cast.ms <= replayOffset + length && Math.max(cast.ms, cast.endMs) >= replayOffset,
  );
  return { number, events, length, replayOffset, casts };
}

/** By number, in order of first appearance. */
export function buildRounds(events: MatchEvent[], replay: Replay | undefined): Map<number, Round> {
  const rounds = new Map<number, Round>();
  for (const first of events) {
    if (rounds.has(first.round)) continue;
    const others = events.filter((event) => event.round === first.round && event !== first);
    rounds.set(first.round, buildRound(first.round, [first, ...others], replay));
  }
  return rounds;
}

export function findRoundStarts(events: MatchEvent[]): RoundStart[] {
  const starts: RoundStart[] = [];
  for (const { round, at, relative } of events) {
    if (at !== undefined && starts.at(-1)?.round !== round) starts.push({ round, at: at - relative });
  }
  return starts;
}

export const latestEvent = (round: Round, ms: number) =>
  round.events.findLast((event) => event.relative <= ms);

const OPENING_KINDS = ["opening_kill", "opening_death", "lost_after_opening_kill", "won_after_opening_death"];

/** The event that a scene of the match review is about. */
export function reviewedEvent(
  round: Round,
  sceneKind: string,
  ownId: string | undefined,
): MatchEvent | undefined {
  const kills = round.events.filter((event) => event.kind === "kill");
  if (sceneKind === "death") return kills.find((kill) => kill.victim === ownId);
  return OPENING_KINDS.includes(sceneKind) ? kills[0] : undefined;
}
