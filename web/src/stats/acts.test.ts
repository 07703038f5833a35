import { expect, test } from "vitest";
import { actOptions, currentAct } from "./acts";
import { sampleMatch } from "./sample-matches";

const seasons = [
  { id: "a", name: "ACT I", start: "2025-01-01T00:00:00Z", end: "2025-03-01T00:00:00Z" },
  { id: "b", name: "ACT II", start: "2025-03-01T00:00:00Z", end: "2025-05-01T00:00:00Z" },
  { id: "c", name: "ACT III", start: "2025-05-01T00:00:00Z", end: "2025-07-01T00:00:00Z" },
];
const matches = [null, "later", "a", "a"].map((season) => sampleMatch({ season }));

test.each([
  ["2025-02-28T23:59:59Z", matches, "a"],
  ["2025-03-01T00:00:00Z", matches, "b"],
  ["2025-07-01T00:00:00Z", matches, "later"],
  ["2025-07-01T00:00:00Z", [], "all"],
])("the current act at %s", (now, played, expected) => {
  expect(currentAct(seasons, played, Date.parse(now))).toBe(expected);
});

test("the options are the played and the wanted acts, newest first and unknown ones last", () => {
  expect(actOptions(seasons, matches, ["c", "all"])).toEqual([
    { id: "c", name: "ACT III", count: 0 },
    { id: "a", name: "ACT I", count: 2 },
    { id: "?", name: "名称不明のアクト", count: 1 },
    { id: "later", name: "名称不明のアクト", count: 1 },
  ]);
});
