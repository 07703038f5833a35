import { expect, test } from "vitest";
import { pointForKey, ringArcs, smoothLine, tooltipPercent } from "./chart-geometry";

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

test.each([
  [4, "ArrowLeft", 3],
  [4, "ArrowRight", 5],
  [4, "Home", 0],
  [4, "End", 9],
  [0, "ArrowLeft", undefined],
  [9, "ArrowRight", undefined],
  [0, "Home", 0],
  [9, "End", 9],
  [4, "ArrowUp", undefined],
  [4, "Enter", undefined],
])("of ten points, from the point at %i %s leads to %s", (from, key, to) => {
  expect(pointForKey(from, 10, key)).toBe(to);
});
