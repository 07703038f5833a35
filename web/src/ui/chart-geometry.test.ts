import { expect, test } from "vitest";
import { ringArcs, smoothLine, tooltipPercent } from "./chart-geometry";

test("a smooth line stays inside the plot", () => {
  const points = [
    { x: 0, y: 100 },
    { x: 100, y: 0 },
    { x: 200, y: 0 },
  ];
  expect(smoothLine(points, 0, 100)).toBe(
    "M0.0,100.0 C22.0,78.0 56.0,22.0 100.0,0.0 C144.0,0.0 178.0,0.0 200.0,0.0",
  );
  expect(smoothLine(points.slice(2), 0, 100)).toBe("");
});

test("arcs leave gaps only between several counted parts", () => {
  const arcs = (...counts: number[]) =>
    ringArcs(counts.map((count) => ({ count }))).map(({ start, length }) => [start, length]);
  expect(arcs(0, 0)).toEqual([]);
  expect(arcs(3, 0)).toEqual([[0, 100]]);
  expect(arcs(4, 96)).toEqual([
    [0.5, 3],
    [4.7, 94.6],
  ]);
});

test("a tooltip keeps away from the edges", () => {
  expect([0, 260, 520].map((x) => tooltipPercent(x, 520))).toEqual([15, 50, 85]);
});
