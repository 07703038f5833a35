import { expect, test } from "vitest";
import { METRICS } from "./metrics";
import { sampleMatch } from "./sample-matches";
import { plotTrend } from "./trend-plot";

function plot(oldestFirst: (number | null)[], dayOf = (index: number) => String(index)) {
  const matches = oldestFirst.map((acs, index) => sampleMatch({ acs, id: dayOf(index) }));
  return plotTrend(matches.reverse(), METRICS.acs, (match) => match.id);
}

test("known values run from left to right between the highest and the lowest", () => {
  expect(plot([100, null, 400, 250])).toMatchObject({
    points: [
      { x: 46, y: 180 },
      { x: 515, y: 16 },
      { x: 984, y: 98 },
    ],
    levels: [400, 300, 200, 100].map((value) => ({ value })),
    average: { value: 250, y: 98 },
  });
  expect(plot([900, 10, 20, 30, 40, 50])?.recent).toEqual({ count: 5, value: 30 });
});

test("equal values lie in the middle, and one value is no trend", () => {
  expect(plot([200, 200])).toMatchObject({ points: [{ y: 98 }, { y: 98 }], levels: [{ y: 98, value: 200 }] });
  expect(plot([200, null])).toBeNull();
});

test.each([
  [2, "0 1"],
  [10, "0 2 4 6 8 9"],
  [14, "0 3 6 9 12"],
])("%i points have ticks at %s", (count, ticks) => {
  expect(
    plot(Array(count).fill(1))
      ?.ticks.map((tick) => tick.label)
      .join(" "),
  ).toBe(ticks);
});

test("a day is labelled once", () => {
  const ticks = plot([1, 2, 3, 4], (index) => (index < 3 ? "08/19" : "08/20"))?.ticks;
  expect(ticks).toEqual([
    { x: 46, label: "08/19" },
    { x: 984, label: "08/20" },
  ]);
});
