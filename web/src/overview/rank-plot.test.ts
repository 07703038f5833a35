import { expect, test } from "vitest";
import type { RankPoint } from "../api/snapshot";
import { plotRank } from "./rank-plot";

const NOW = Date.parse("2025-08-31T00:00:00Z");

function point(day: number, elo: number, rank: string, change: number | null): RankPoint {
  const date = `2025-08-${day}T00:00:00Z`;
  return {
    match: date,
    date,
    rank,
    elo,
    rr: elo % 100,
    change,
    season: null,
    placement: false,
    protected: false,
  };
}

const history = [
  point(30, 1410, "プラチナ 3", 20),
  point(29, 1390, "プラチナ 2", null),
  point(10, 1440, "プラチナ 3", -35),
];

test("a promotion keeps the line rising across the new rank's boundary", () => {
  const plot = plotRank(history, 7, NOW);
  expect(plot).toMatchObject({
    points: [
      { x: 46, y: expect.closeTo(111.2) },
      { x: 506, y: expect.closeTo(56.8) },
    ],
    tiers: [{ y: 84, rank: "プラチナ 3", rr: null }],
    change: 20,
  });
  expect(plotRank(history, 30, NOW)?.change).toBe(-15);
});

test("a range inside one rank is labelled in RR, and a single point stands in the middle", () => {
  expect(plotRank(history.slice(2), 30, NOW)).toMatchObject({
    points: [{ x: 276 }],
    tiers: [
      { y: 152, rr: 25 },
      { y: 16, rr: 50 },
    ],
  });
});

test("a period without points has no plot", () => {
  expect(plotRank(history.slice(2), 7, NOW)).toBeNull();
});
