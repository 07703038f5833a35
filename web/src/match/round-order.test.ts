import { expect, test } from "vitest";
import { sampleRound } from "../stats/sample-matches";
import { pickRound, roundForKey, roundScore, splitHalves } from "./round-order";

const rounds = Array.from({ length: 26 }, (_, index) => sampleRound({ n: index + 1, won: index < 13 }));

test("halves change after rounds 12 and 24, and exist only when played", () => {
  expect(splitHalves(rounds).map((half) => `${half.title} ${roundScore(half.rounds)}`)).toEqual([
    "前半 12 : 0",
    "後半 1 : 11",
    "オーバータイム 0 : 2",
  ]);
  expect(splitHalves(rounds.slice(0, 12))).toHaveLength(1);
});

test("a round that the match lacks gives way to the next wish, then to the first round", () => {
  expect(
    [
      [7, 5],
      [30, 5],
      [30, null],
    ].map((wanted) => pickRound(rounds, wanted)?.n),
  ).toEqual([7, 5, 1]);
});

test.each([
  [5, "ArrowLeft", 4],
  [5, "ArrowRight", 6],
  [5, "Home", 1],
  [5, "End", 26],
  [1, "ArrowLeft", undefined],
  [26, "ArrowRight", undefined],
  [5, "ArrowDown", undefined],
])("from round %i, %s leads to %s", (from, key, to) => {
  expect(roundForKey(rounds, from, key)?.n).toBe(to);
});
