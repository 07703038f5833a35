// The timeline, the replay and the plans reach the page unchecked. These readers turn a value of the wrong
// type into "absent", so that one bad entry costs only itself.
import type { Point } from "./geometry";

export type JsonObject = Record<string, unknown>;

export const asObject = (value: unknown): JsonObject =>
  typeof value === "object" && value !== null ? (value as JsonObject) : {};

export const asList = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

export const asText = (value: unknown): string => (typeof value === "string" ? value : "");

export const asNumber = (value: unknown): number | undefined =>
  Number.isFinite(value) ? (value as number) : undefined;

export function asPoint(x: unknown, y: unknown): Point | undefined {
  return Number.isFinite(x) && Number.isFinite(y) ? ({ x, y } as Point) : undefined;
}

/** The entries of a list that `read` accepts. */
export function readEach<T>(list: unknown, read: (entry: JsonObject) => T | undefined): T[] {
  return asList(list)
    .map((entry) => read(asObject(entry)))
    .filter((item) => item !== undefined);
}

export const readPoint = (point: JsonObject) => asPoint(point.x, point.y);
