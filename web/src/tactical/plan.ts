// The team play that the AI proposes for one scene.
import type { Point } from "./geometry";
import { asNumber, asObject, asText, readEach, readPoint, type JsonObject } from "./loose-json";

export interface Place extends Point {
  name: string;
}

export interface Move {
  actor: string;
  via: Point[];
  to: Place;
  look: Place;
  trigger: string;
  ability?: { slot: string; target: Place; condition: string };
}

export interface EnemyCandidate {
  place: Place;
  reason: string;
}

export interface Plan {
  scene: string;
  /** The clip did not allow a judgement. */
  insufficientVideo: boolean;
  /** The moment cited as evidence, from the clip's start. */
  videoSecond?: number;
  observation: string;
  personal: string;
  decision: string;
  call: string;
  alternative: string;
  limitation: string;
  comparisonScene: string;
  comparisonReason: string;
  moves: Move[];
  enemies: EnemyCandidate[];
}

function readPlace(value: unknown): Place | undefined {
  const place = asObject(value);
  const point = readPoint(place);
  return point && { ...point, name: asText(place.name) };
}

function readMove(move: JsonObject): Move | undefined {
  const to = readPlace(move.to);
  const look = readPlace(move.look);
  if (!to || !look) return undefined;
  const slot = asText(move.ability);
  const target = readPlace(move.ability_target);
  return {
    actor: asText(move.actor),
    via: readEach(move.via, readPoint),
    to,
    look,
    trigger: asText(move.trigger),
    ability: slot && target ? { slot, target, condition: asText(move.ability_condition) } : undefined,
  };
}

function readEnemyCandidate(enemy: JsonObject): EnemyCandidate | undefined {
  const place = readPlace(enemy.place);
  return place && { place, reason: asText(enemy.reason) };
}

function readPlan(json: JsonObject): Plan | undefined {
  const plan: Plan = {
    scene: asText(json.scene),
    insufficientVideo: json.insufficient_video === true,
    videoSecond: asNumber(json.video_second),
    observation: asText(json.observation),
    personal: asText(json.personal),
    decision: asText(json.decision),
    call: asText(json.call),
    alternative: asText(json.alternative),
    limitation: asText(json.limitation),
    comparisonScene: asText(json.comparison_scene),
    comparisonReason: asText(json.comparison_reason),
    moves: readEach(json.moves, readMove),
    enemies: readEach(json.enemies, readEnemyCandidate),
  };
  const saysSomething = plan.insufficientVideo || plan.observation || plan.decision || plan.moves.length > 0;
  return plan.scene && saysSomething ? plan : undefined;
}

/** The service sends plans as a list or keyed in some way of its own; each names its scene. */
export function readPlans(plans: unknown): Plan[] {
  return readEach(Object.values(asObject(plans)), readPlan);
}

export const isUsable = (plan: Plan | undefined): plan is Plan =>
  plan !== undefined && !plan.insufficientVideo;
