import { arrow, KILL_COLOUR, layered, SIDE_COLOURS, type Drawing, type Pin, type Shape } from "./drawing";
import type { MatchEvent, Position } from "./events";
import { toCanvas, toCanvasAngle, type Point } from "./geometry";
import { sideOf, type Player, type Side } from "./players";
import type { Round } from "./rounds";
import type { Timeline } from "./timeline";
import { sceneTitle } from "./wording";

/** One instant of a round. */
export interface Moment {
  ms: number;
  positions: Position[];
  /** What is happening just then. */
  event?: MatchEvent;
}

const EVENT_SYMBOLS = { kill: "×", plant: "◆", defuse: "✓" };
const HALF_VIEW_ANGLE = Math.PI / 4;

function viewCone(centre: Point, angle: number, side: Side): Shape {
  const colour = SIDE_COLOURS[side];
  const [radius, fillAlpha, width] = side === "self" ? [108, "69", 3] : [82, "40", 2];
  const [from, to] = [angle - HALF_VIEW_ANGLE, angle + HALF_VIEW_ANGLE];
  return { kind: "sector", centre, radius, from, to, fill: colour + fillAlpha, stroke: { colour, width } };
}

function playerDrawing({ map }: Timeline, player: Player, position: Position, event?: MatchEvent): Drawing {
  const at = toCanvas(map.transform, position);
  const isVictim = event?.victim === player.id;
  const role = isVictim ? " victim" : event?.actor === player.id ? " actor" : "";
  const title =
    (player.side === "self" ? "自分 · " : "") + player.agentName + (isVictim ? " · この場面で倒された" : "");
  const angle = toCanvasAngle(map.transform, position.angle ?? NaN);
  return {
    shapes: Number.isFinite(angle) && !isVictim ? [viewCone(at, angle, player.side)] : [],
    pins: [{ at, kind: player.side + role, title, image: player.icon, symbol: "•" }],
  };
}

export function playersDrawing(timeline: Timeline, moment: Moment, enemiesShown: boolean): Drawing {
  const drawings = moment.positions.flatMap((position) => {
    const player = timeline.players.get(position.player);
    const isShown = player && (enemiesShown || player.side !== "enemy");
    return isShown ? [playerDrawing(timeline, player, position, moment.event)] : [];
  });
  return layered(drawings);
}

/** The line of fire would give away a hidden enemy, so it needs both ends to be visible. */
export function killDrawing(
  { map, players }: Timeline,
  kill: MatchEvent,
  positions: Position[],
  enemiesShown: boolean,
): Drawing {
  const positionOf = (player: string) => positions.find((position) => position.player === player);
  const shooter = positionOf(kill.actor);
  const victim = kill.target ?? positionOf(kill.victim);
  if (!victim) return { shapes: [], pins: [] };
  const at = toCanvas(map.transform, victim);
  const bothVisible =
    enemiesShown || [kill.actor, kill.victim].every((id) => sideOf(players, id) !== "enemy");
  return {
    shapes:
      shooter && bothVisible ? arrow([toCanvas(map.transform, shooter), at], KILL_COLOUR, "dotted") : [],
    pins: [{ at, kind: "elimination", symbol: EVENT_SYMBOLS.kill, title: sceneTitle(players, kill) }],
  };
}

function eventMark({ map }: Timeline, event: MatchEvent | undefined, title: string): Drawing {
  const pins: Pin[] = event?.target
    ? [{ at: toCanvas(map.transform, event.target), kind: "event", symbol: EVENT_SYMBOLS[event.kind], title }]
    : [];
  return { shapes: [], pins };
}

export const targetDrawing = (timeline: Timeline, event: MatchEvent) =>
  eventMark(timeline, event, sceneTitle(timeline.players, event));

export function spikeDrawing(timeline: Timeline, round: Round, ms: number): Drawing {
  const plant = round.events.find((event) => event.kind === "plant");
  const defuse = round.events.find((event) => event.kind === "defuse");
  const isTicking = plant && plant.relative <= ms && (!defuse || defuse.relative > ms);
  return eventMark(timeline, isTicking ? plant : undefined, "スパイク");
}
