// The movements and casts that the replay reader found in the game's downloaded replay. All times are
// milliseconds on the replay's own clock.
import type { AbilityArt, TacticalArt } from "../art/tactical-art";
import { abilitiesByCastKind } from "./cast-kinds";
import type { Point } from "./geometry";
import {
  asList,
  asNumber,
  asObject,
  asPoint,
  asText,
  readEach,
  readPoint,
  type JsonObject,
} from "./loose-json";

export type Sample = [ms: number, x: number, y: number, yawDegrees: number];

export interface Cast {
  player: string;
  ability: AbilityArt;
  ms: number;
  endMs: number;
  shape: string;
  from: Point;
  to?: Point;
  path: Point[];
  radius?: number;
  width?: number;
  length?: number;
  angleDegrees?: number;
  hits: number;
  /** Whether the event list shows it. */
  listed: boolean;
}

export interface Replay {
  /** By round, in ascending order of rounds. */
  deaths: Map<number, number[]>;
  roundEnds: number[];
  /** By player, ascending in time. */
  tracks: Map<string, Sample[]>;
  casts: Cast[];
}

const DEFAULT_CAST_MS = 1200;

const readTimes = (list: unknown) => asList(list).filter(Number.isFinite) as number[];

function isSample(value: unknown): value is Sample {
  return (
    Array.isArray(value) &&
    Number.isFinite(value[0]) &&
    Number.isFinite(value[1]) &&
    Number.isFinite(value[2])
  );
}

function readCast(cast: JsonObject, abilities: Map<string, AbilityArt>): Cast | undefined {
  const ability = abilities.get(asText(cast.kind));
  const ms = asNumber(cast.ms);
  const from = readPoint(cast);
  if (!ability || ms === undefined || !from) return undefined;
  return {
    player: asText(cast.player),
    ability,
    ms,
    endMs: asNumber(cast.end_ms) ?? ms + DEFAULT_CAST_MS,
    shape: asText(cast.shape) || "projectile",
    from,
    to: asPoint(cast.x2, cast.y2),
    path: readEach(cast.path, (pair) => asPoint(pair[0], pair[1])),
    radius: asNumber(cast.radius),
    width: asNumber(cast.width),
    length: asNumber(cast.length),
    angleDegrees: asNumber(cast.angle),
    hits: asList(cast.hits).length,
    listed: cast.event_list !== false,
  };
}

function parseObject(json: string): JsonObject {
  try {
    return asObject(JSON.parse(json));
  } catch {
    return {};
  }
}

/** Undefined when the text is not a replay at all. */
export function readReplay(json: string, art: TacticalArt): Replay | undefined {
  const replay = parseObject(json);
  if (!replay.rounds) return undefined;
  const abilities = abilitiesByCastKind(art);
  return {
    deaths: new Map(
      Object.entries(asObject(replay.rounds)).map(([round, times]) => [Number(round), readTimes(times)]),
    ),
    roundEnds: readTimes(replay.ends),
    tracks: new Map(
      Object.entries(asObject(replay.tracks)).map(([player, track]) => [
        player,
        asList(track).filter(isSample),
      ]),
    ),
    casts: readEach(replay.abilities, (cast) => readCast(cast, abilities)),
  };
}
