import { expect, test } from "vitest";
import type { Direction } from "./api";
import { clockText } from "./clock-text";
import { cycledSpeed, steppedSpeed } from "./settings";
import { clampSeek, endsShortOf, killJumpTarget, overlappingSkips, percentAt, skipAt } from "./timeline";

const range = { start: 10, end: 25 };

test("the clock cuts to whole seconds and grows an hour field", () => {
  const times = [NaN, Infinity, -3, 245.9, 3599.9, 3729];
  expect(times.map(clockText)).toEqual(["—", "—", "0:00", "4:05", "59:59", "1:02:09"]);
});

test("positions stay inside the range", () => {
  expect([0, 12, 30].map((time) => clampSeek(range, time))).toEqual([10, 12, 24.95]);
  expect([0, 13, 30].map((time) => percentAt(range, time))).toEqual([0, 20, 100]);
  expect(percentAt({ start: 5, end: 5 }, 5)).toBe(0);
});

test.each<[string, number, number, boolean]>([
  ["a video that reaches the range end", 25, 26.5, false],
  ["a video a little shorter than the library says", 25, 24.2, false],
  ["a fragmented video of which two seconds are known", 25, 2, true],
  ["a video without a duration", 25, NaN, true],
  ["a range without a known end", Infinity, 2, false],
])("%s", (_, end, duration, short) => {
  expect(endsShortOf({ start: 10, end }, duration)).toBe(short);
});

test("a skip is drawn when it overlaps the range and taken until its last quarter second", () => {
  const skips = [
    { a: 2, b: 10 },
    { a: 12, b: 15 },
    { a: 25, b: 30 },
  ];
  expect(overlappingSkips(range, skips)).toEqual([{ a: 12, b: 15 }]);
  expect([11.9, 12, 14.7, 14.75].map((time) => skipAt(skips, time)?.b)).toEqual([
    undefined,
    15,
    15,
    undefined,
  ]);
});

test.each<[number, Direction, number | undefined]>([
  [10, 1, 18],
  [17.5, 1, undefined],
  [19, -1, 10],
  [19.1, -1, 18],
  [11, -1, undefined],
])("from %d, the kill jump by %d lands on %s", (time, direction, target) => {
  const marks = [
    { t: 11, type: "kill" },
    { t: 16, type: "death" },
    { t: 20, type: "kill" },
  ];
  expect(killJumpTarget(range, marks, { leadIn: 2, justPassed: 1 }, time, direction)).toBe(target);
});

test("the speed button wraps around while the keys stop at the ends", () => {
  expect([1, 2].map(cycledSpeed)).toEqual([1.5, 0.25]);
  expect([steppedSpeed(2, 1), steppedSpeed(0.25, -1), steppedSpeed(1, -1)]).toEqual([2, 0.25, 0.5]);
});
