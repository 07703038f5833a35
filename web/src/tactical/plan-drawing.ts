import { artUrl } from "../art/lookup";
import { arrow, HIGHLIGHT_COLOUR, layered, MOVE_COLOUR, type Drawing, type Pin } from "./drawing";
import type { MatchEvent } from "./events";
import { toCanvas, type Point } from "./geometry";
import type { Move, Plan } from "./plan";
import { abilityInSlot } from "./players";
import type { Timeline } from "./timeline";

function moveDrawing({ map, players }: Timeline, scene: MatchEvent, move: Move, step: number): Drawing {
  const place = (world: Point) => toCanvas(map.transform, world);
  const actor = players.get(move.actor);
  const start = scene.positions.find((position) => position.player === move.actor);
  const destination = place(move.to);
  const route = start ? arrow([place(start), ...move.via.map(place), destination], MOVE_COLOUR, "solid") : [];
  const look = arrow([destination, place(move.look)], HIGHLIGHT_COLOUR, "dotted");
  const title = `${step} · ${move.to.name} · ${move.trigger}`;
  const pins: Pin[] = [{ at: destination, kind: "proposed", image: actor?.icon, symbol: "•", step, title }];
  if (move.ability) {
    const { slot, target, condition } = move.ability;
    const ability = abilityInSlot(actor, slot);
    pins.push({
      at: place(target),
      kind: "ability",
      image: ability && artUrl(ability.image),
      symbol: slot,
      title: `${ability?.name ?? slot} · ${condition}`,
    });
  }
  return { shapes: [...route, ...look], pins };
}

export function planDrawing(timeline: Timeline, scene: MatchEvent, plan: Plan): Drawing {
  const candidates = plan.enemies.map(({ place, reason }) => ({
    at: toCanvas(timeline.map.transform, place),
    kind: "inferred",
    symbol: "?",
    title: reason,
  }));
  const moves = plan.moves.map((move, index) => moveDrawing(timeline, scene, move, index + 1));
  return layered([{ shapes: [], pins: candidates }, ...moves]);
}
