import { clamp } from "../format/numbers";

export interface Point {
  x: number;
  y: number;
}

const TENSION = 0.22;
const WIDEST_RING_GAP = 1.4;

function coordinates(x: number, y: number): string {
  return `${x.toFixed(1)},${y.toFixed(1)}`;
}

/** The path of a curve through the points that never overshoots the plot; empty for fewer than two. */
export function smoothLine(points: readonly Point[], top: number, bottom: number): string {
  const [first, ...rest] = points;
  if (!first || rest.length === 0) return "";
  const control = (anchor: Point, from: Point, towards: Point) =>
    coordinates(
      anchor.x + TENSION * (towards.x - from.x),
      clamp(anchor.y + TENSION * (towards.y - from.y), top, bottom),
    );
  const curves = rest.map((end, index) => {
    const start = points[index] ?? first;
    const before = points[index - 1] ?? start;
    const after = points[index + 2] ?? end;
    return `C${control(start, before, end)} ${control(end, after, start)} ${coordinates(end.x, end.y)}`;
  });
  return [`M${coordinates(first.x, first.y)}`, ...curves].join(" ");
}

/** Where each counted part lies on a ring of length 100. */
export function ringArcs<Part extends { count: number }>(parts: readonly Part[]) {
  const counted = parts.filter((part) => part.count > 0);
  const total = counted.reduce((sum, part) => sum + part.count, 0);
  let position = 0;
  return counted.map((part) => {
    const share = (100 * part.count) / total;
    const gap = counted.length > 1 ? Math.min(share / 4, WIDEST_RING_GAP) : 0;
    const start = position + gap / 2;
    position += share;
    return { part, start, length: share - gap };
  });
}

/** Keeps a tooltip inside its chart. */
export function tooltipPercent(x: number, width: number): number {
  return clamp((100 * x) / width, 15, 85);
}

/** The point that a key leads to from the point at `from`, or none when the key goes nowhere. */
export function pointForKey(from: number, count: number, key: string): number | undefined {
  const steps = new Map([
    ["ArrowLeft", from - 1],
    ["ArrowRight", from + 1],
    ["Home", 0],
    ["End", count - 1],
  ]);
  const to = steps.get(key);
  return to !== undefined && to >= 0 && to < count ? to : undefined;
}
