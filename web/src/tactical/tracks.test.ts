import { expect, test } from "vitest";
import { toRadians } from "./geometry";
import type { Sample } from "./replay";
import { poseAt } from "./tracks";

const track: Sample[] = [
  [1000, 0, 0, 350],
  [1400, 400, 0, 10],
  [2100, 500, 0, 10],
  [2200, 1300, 0, 10],
];

test.each([
  ["before the first sample", 999, Infinity, undefined],
  ["on a sample", 1400, Infinity, 400],
  ["between close samples", 1100, Infinity, 100],
  ["in a gap of 700 ms", 2000, Infinity, 400],
  ["before a teleport", 2150, Infinity, 500],
  ["3.5 s after the last sample", 5700, Infinity, 1300],
  ["any later", 5701, Infinity, undefined],
  ["at the moment of death", 1300, 1300, 300],
  ["when the next sample is the corpse's", 1100, 1200, 0],
  ["after death", 1301, 1300, undefined],
])("the position %s", (_, ms, deathMs, x) => {
  expect(poseAt(track, ms, deathMs)?.x).toBe(x);
});

test.each([
  [350, 10, 360],
  [10, 350, 0],
  [730, 30, 740],
])("the view turns the short way from %i to %i degrees", (from, to, halfway) => {
  const turn: Sample[] = [
    [0, 0, 0, from],
    [100, 0, 0, to],
  ];
  expect(poseAt(turn, 50)?.angle).toBeCloseTo(toRadians(halfway));
});

test("a long track is bisected, not walked", () => {
  let reads = 0;
  const samples = Array.from({ length: 65_536 }, (_, index): Sample => [index * 100, index, 0, 0]);
  const counted = new Proxy(samples, { get: (target, key) => (reads++, Reflect.get(target, key)) });
  expect(poseAt(counted, 3_000_050)?.x).toBe(30_000.5);
  expect(reads).toBeLessThan(30);
});
