import type { Point } from "./geometry";
import { asNumber, asObject, asText, readEach, readPoint, type JsonObject } from "./loose-json";

export const EVENT_WORDS = { kill: "交戦", plant: "設置", defuse: "解除" };

export interface Position extends Point {
  player: string;
  /** The view direction in radians. */
  angle?: number;
}

/** A kill, plant or defuse: the scenes of a match. */
export interface MatchEvent {
  id: string;
  round: number;
  kind: keyof typeof EVENT_WORDS;
  /** Milliseconds since the start of its round. */
  relative: number;
  /** Milliseconds on the match clock, when the event has a place on it. */
  at?: number;
  actor: string;
  victim: string;
  site: string;
  target?: Point;
  positions: Position[];
}

const isEventKind = (kind: string): kind is MatchEvent["kind"] => Object.hasOwn(EVENT_WORDS, kind);

function readPosition(position: JsonObject): Position | undefined {
  const point = readPoint(position);
  return point && { ...point, player: asText(position.player), angle: asNumber(position.angle) };
}

export function readEvent(event: JsonObject): MatchEvent | undefined {
  const id = asText(event.id);
  const kind = asText(event.kind);
  const round = asNumber(event.round);
  const relative = asNumber(event.relative);
  if (!id || !isEventKind(kind) || round === undefined || relative === undefined) return undefined;
  return {
    id,
    round,
    kind,
    relative,
    at: asNumber(event.at),
    actor: asText(event.actor),
    victim: asText(event.victim),
    site: asText(event.site),
    target: readPoint(asObject(event.target)),
    positions: readEach(event.positions, readPosition),
  };
}
