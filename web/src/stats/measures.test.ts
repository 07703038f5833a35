import { expect, test } from "vitest";
import { agentGroups } from "./groups";
import {
  acsOf,
  averageOf,
  countResults,
  headHitShare,
  hsOf,
  kdOf,
  sideResults,
  sumOf,
  totalKd,
  winRate,
} from "./measures";
import { sampleMatch } from "./sample-matches";

const matches = [
  sampleMatch({
    won: true,
    kda: [20, 10, 3],
    acs: 300,
    hs: 50,
    shots: { head: 5, body: 5, leg: 0 },
    sides: [
      [8, 4],
      [5, 1],
    ],
  }),
  sampleMatch({
    won: false,
    kda: [4, 0, null],
    acs: 100,
    hs: 10,
    shots: { head: 3, body: 25, leg: 2 },
    sides: [
      [2, 6],
      [5, 7],
    ],
  }),
  sampleMatch({ won: false, draw: true, kda: [30, null, null] }),
  sampleMatch({
    mode: "デスマッチ",
    kda: [6, 10, 0],
    acs: 900,
    sides: [
      [1, 0],
      [0, 0],
    ],
  }),
];

test("a draw is neither won nor lost, and an unknown result is outside the win rate", () => {
  expect(countResults(matches)).toEqual({ wins: 1, losses: 1, draws: 1 });
  expect(winRate(countResults(matches))).toBe(1 / 3);
});

test("totals weigh by kills and hits, and leave out what is not known", () => {
  expect(matches.map(kdOf)).toEqual([2, 4, null, 0.6]);
  expect(totalKd(matches)).toBe(30 / 20);
  expect(headHitShare(matches)).toBe(20);
  expect(averageOf(matches, hsOf)).toBe(30);
});

test("per-round figures ignore modes without rounds", () => {
  expect(averageOf(matches, acsOf)).toBe(200);
  expect(sideResults(matches, "attack")).toMatchObject({ wins: 10, losses: 10 });
  expect(sideResults(matches, "defense")).toMatchObject({ wins: 10, losses: 8 });
});

test("a measure that no match has is unknown, not zero", () => {
  const blank = [sampleMatch()];
  const figures = [
    winRate(countResults(blank)),
    totalKd(blank),
    headHitShare(blank),
    averageOf(blank, acsOf),
    sumOf(blank, (match) => match.fk),
  ];
  expect(figures).toEqual([null, null, null, null, null]);
});

test("agent groups are the largest first, ties as they appear, without unnamed agents", () => {
  const agents = ["セージ", "不明", "不明", "レイズ", "", "ヨル", "ヨル"];
  const groups = agentGroups(agents.map((agent) => sampleMatch({ agent })));
  expect(groups.map((group) => group.name)).toEqual(["ヨル", "セージ", "レイズ"]);
});
