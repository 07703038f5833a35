import { expect, test } from "vitest";
import { ALL } from "./modes";
import { detailedMatches, ROUND_GROUPS, splitRounds } from "./round-groups";
import { sampleMatch, sampleRound } from "./sample-matches";

const roundList = [
  sampleRound({ n: 1, side: "attack", won: true, fk: true, loadout: 1999, clutch: 1 }),
  sampleRound({ n: 2, side: "attack", fd: true, loadout: 2000 }),
  sampleRound({ n: 3, side: "defense", won: true, loadout: 3899, clutch: 4 }),
  sampleRound({ n: 4, loadout: 3900, clutch: 3 }),
  sampleRound({ n: 5 }),
];

test("every round falls into the parts that describe it", () => {
  const parts = ROUND_GROUPS.flatMap((group) => splitRounds([sampleMatch({ roundList })], group));
  expect(parts.map(({ key, rounds, wins }) => [key, rounds.map(({ round }) => round.n), wins])).toEqual([
    ["side:attack", [1, 2], 1],
    ["side:defense", [3], 1],
    ["opening:kill", [1], 1],
    ["opening:death", [2], 0],
    ["clutch:one", [1], 1],
    ["clutch:two", [], 0],
    ["clutch:more", [3, 4], 1],
    ["economy:eco", [1], 1],
    ["economy:half", [2, 3], 1],
    ["economy:full", [4], 0],
  ]);
});

test("a selection of all modes takes only competitive matches that have rounds", () => {
  const competitive = sampleMatch({ roundList });
  const unrated = sampleMatch({ roundList, mode: "アンレート" });
  expect(detailedMatches([competitive, unrated, sampleMatch(), sampleMatch({ roundList: [] })], ALL)).toEqual(
    [competitive],
  );
  expect(detailedMatches([unrated], unrated.mode)).toEqual([unrated]);
});
