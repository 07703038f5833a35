import { artUrl, ownEntry } from "../art/lookup";
import type { MapTransform } from "../art/maps";
import { HIGHLIGHT_COLOUR, type Drawing, type Shape, type Stroke } from "./drawing";
import {
  advance,
  between,
  direction,
  distance,
  toCanvas,
  toCanvasLength,
  toRadians,
  type Point,
} from "./geometry";
import type { Cast } from "./replay";

/** A cast's footprint, and the world point of its icon when that is not where it was cast. */
interface Footprint {
  shapes: Shape[];
  iconAt?: Point;
}

type FootprintRule = (cast: Cast, transform: MapTransform, colour: string) => Footprint;

const pixels = (transform: MapTransform, worldLength: number, atLeast: number) =>
  Math.max(atLeast, toCanvasLength(transform, worldLength));

function line(transform: MapTransform, points: Point[], stroke: Stroke): Shape {
  return { kind: "line", points: points.map((point) => toCanvas(transform, point)), stroke };
}

function disc(transform: MapTransform, centre: Point, radius: number, fill: string, stroke: Stroke): Shape {
  return { kind: "disc", centre: toCanvas(transform, centre), radius, fill, stroke };
}

function area(fillAlpha: string, width: number, dash?: number[]): FootprintRule {
  return (cast, transform, colour) => {
    const radius = pixels(transform, cast.radius ?? 415, 12);
    return { shapes: [disc(transform, cast.from, radius, colour + fillAlpha, { colour, width, dash })] };
  };
}

const device: FootprintRule = (cast, transform, colour) => {
  const radius = pixels(transform, cast.radius ?? 300, 9);
  const stroke = { colour: `${colour}aa`, width: 1.6, dash: [4, 5] };
  return { shapes: [disc(transform, cast.from, radius, `${colour}18`, stroke)] };
};

function barrier(cast: Cast, transform: MapTransform, strokes: Stroke[]): Footprint {
  if (!cast.to) return { shapes: [] };
  const course = cast.path.length > 1 ? cast.path : [cast.from, cast.to];
  return {
    shapes: strokes.map((stroke) => line(transform, course, { ...stroke, roundCaps: true })),
    iconAt: between(cast.from, cast.to, 0.5),
  };
}

const wall: FootprintRule = (cast, transform, colour) => {
  const band = { colour: `${colour}50`, width: pixels(transform, (cast.width ?? 110) * 1.4, 10) };
  return barrier(cast, transform, [band, { colour, width: 4.5 }]);
};

const wire: FootprintRule = (cast, transform, colour) =>
  barrier(cast, transform, [{ colour, width: 2.8, dash: [7, 5] }]);

const strip: FootprintRule = (cast, transform, colour) => {
  const worldEnd = cast.to ?? advance(cast.from, toRadians(cast.angleDegrees ?? 0), cast.length ?? 3000);
  const start = toCanvas(transform, cast.from);
  const end = toCanvas(transform, worldEnd);
  const iconAt = cast.to && between(cast.from, cast.to, 0.5);
  if (distance(start, end) <= 2) return { shapes: [], iconAt };
  const across = direction(start, end) + Math.PI / 2;
  const halfWidth = pixels(transform, (cast.width ?? 600) / 2, 10);
  const points = [
    advance(start, across, halfWidth),
    advance(end, across, halfWidth),
    advance(end, across, -halfWidth),
    advance(start, across, -halfWidth),
  ];
  const stroke = { colour, width: 2.4, dash: [8, 6] };
  return { shapes: [{ kind: "polygon", points, fill: `${colour}2c`, stroke }], iconAt };
};

const projectile: FootprintRule = (cast, transform, colour) => {
  const impact = cast.to ?? cast.from;
  const flight =
    cast.path.length > 1 ? [line(transform, cast.path, { colour, width: 2.5, dash: [6, 5] })] : [];
  const radius = pixels(transform, cast.radius ?? 280, 11);
  const burst = disc(transform, impact, radius, `${HIGHLIGHT_COLOUR}38`, {
    colour: HIGHLIGHT_COLOUR,
    width: 2.2,
  });
  return { shapes: [...flight, burst], iconAt: impact };
};

const RULES_BY_SHAPE: Record<string, FootprintRule> = {
  circle: area("48", 3),
  zone: area("2e", 2.2, [8, 6]),
  pulse: area("1c", 2.2, [5, 7]),
  device,
  pawn: device,
  wall,
  wire,
  beam: strip,
  box: strip,
  projectile,
};

export function castDrawing(cast: Cast, transform: MapTransform, colour: string): Drawing {
  const footprint = ownEntry(RULES_BY_SHAPE, cast.shape)?.(cast, transform, colour);
  const pin = {
    at: toCanvas(transform, footprint?.iconAt ?? cast.from),
    kind: "ability",
    image: artUrl(cast.ability.image),
    title: cast.ability.name + (cast.hits > 0 ? `（${cast.hits}人ヒット）` : ""),
  };
  return { shapes: footprint?.shapes ?? [], pins: [pin] };
}
