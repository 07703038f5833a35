// What is to be seen on the map, in canvas pixels. Shapes go onto the canvas and pins into the layer above it.
import { advance, direction, type Point } from "./geometry";
import type { Side } from "./players";

export const SIDE_COLOURS: Record<Side, string> = { self: "#b8a8ff", ally: "#78e2cb", enemy: "#f47c89" };
export const KILL_COLOUR = "#f6b079";
export const HIGHLIGHT_COLOUR = "#f9cf7b";
export const MOVE_COLOUR = "#b6a5ff";

export interface Stroke {
  colour: string;
  width: number;
  dash?: number[];
  roundCaps?: boolean;
}

export type Outline =
  | { kind: "line" | "polygon"; points: Point[] }
  | { kind: "disc"; centre: Point; radius: number }
  | { kind: "sector"; centre: Point; radius: number; from: number; to: number };

export type Shape = Outline & { stroke: Stroke; fill?: string };

export interface Pin {
  at: Point;
  /** Its style classes. */
  kind: string;
  title: string;
  image?: string;
  /** Shown when there is no image. */
  symbol?: string;
  step?: number;
}

export interface Drawing {
  shapes: Shape[];
  pins: Pin[];
}

export function layered(layers: Drawing[]): Drawing {
  return { shapes: layers.flatMap((layer) => layer.shapes), pins: layers.flatMap((layer) => layer.pins) };
}

const ARROW_WIDTH = 5;
const ARROW_DOTS = [12, 10];
const BARB_LENGTH = 15;
const BARB_ANGLE = 0.5;

export function arrow(
  points: [Point, ...Point[], Point],
  colour: string,
  style: "solid" | "dotted",
): Shape[] {
  const tip = points.at(-1)!;
  const back = direction(tip, points.at(-2)!);
  const head = [
    advance(tip, back - BARB_ANGLE, BARB_LENGTH),
    tip,
    advance(tip, back + BARB_ANGLE, BARB_LENGTH),
  ];
  const stroke = { colour, width: ARROW_WIDTH };
  return [
    { kind: "line", points, stroke: style === "dotted" ? { ...stroke, dash: ARROW_DOTS } : stroke },
    { kind: "line", points: head, stroke },
  ];
}
