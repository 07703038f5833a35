import type { MapTransform } from "../art/maps";

export interface Point {
  x: number;
  y: number;
}

/** The side of the square canvas, in pixels. */
export const CANVAS_SIZE = 1000;

export const toRadians = (degrees: number) => (degrees * Math.PI) / 180;

export const distance = (a: Point, b: Point) => Math.hypot(b.x - a.x, b.y - a.y);

export const direction = (from: Point, to: Point) => Math.atan2(to.y - from.y, to.x - from.x);

export function between(from: Point, to: Point, share: number): Point {
  return { x: from.x + (to.x - from.x) * share, y: from.y + (to.y - from.y) * share };
}

export function advance(from: Point, angle: number, length: number): Point {
  return { x: from.x + Math.cos(angle) * length, y: from.y + Math.sin(angle) * length };
}

/** The world's y axis runs across the picture and its x axis down it. */
export function toCanvas([xScale, yScale, xOffset, yOffset]: MapTransform, world: Point): Point {
  return { x: (world.y * xScale + xOffset) * CANVAS_SIZE, y: (world.x * yScale + yOffset) * CANVAS_SIZE };
}

export function toCanvasAngle([xScale, yScale]: MapTransform, worldAngle: number): number {
  return Math.atan2(Math.cos(worldAngle) * yScale, Math.sin(worldAngle) * xScale);
}

export function toCanvasLength([xScale]: MapTransform, worldLength: number): number {
  return worldLength * Math.abs(xScale) * CANVAS_SIZE;
}

export const isOnCanvas = ({ x, y }: Point) => x >= 0 && x <= CANVAS_SIZE && y >= 0 && y <= CANVAS_SIZE;
