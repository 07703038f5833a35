import { expect, test } from "vitest";
import { keyMeasures } from "./key-measures";
import { sampleMatch } from "./sample-matches";
import { groupSummary, LARGEST_FIRST, sortAfterPress, sortGroups, sortInForce, totalText } from "./totals";

const strong = sampleMatch({
  won: true,
  kda: [20, 10, 0],
  acs: 300,
  adr: 150,
  kast: 80,
  dd: 21,
  hs: 30,
  fk: 5,
  fd: 2,
  shots: { head: 3, body: 7, leg: 0 },
});
const weak = sampleMatch({
  draw: true,
  kda: [10, 20, 0],
  acs: 100,
  adr: 150,
  kast: 60,
  dd: -22,
  shots: { head: 1, body: 9, leg: 0 },
});

test("a group's summary shows a dash for what no match has", () => {
  expect(groupSummary([strong, weak])).toBe(
    "1勝 0敗 1分 · 勝率 50% · K/D 1.00 · ACS 200 · ADR 150 · HS率 30% · KAST 70% · FK / FD 5 / 2",
  );
  expect(groupSummary([sampleMatch()])).toBe(
    "0勝 0敗 · 勝率 — · K/D — · ACS — · ADR — · HS率 — · KAST — · FK / FD — / —",
  );
});

test("a damage delta that rounds to nothing has no sign", () => {
  expect([[strong], [weak], [strong, weak], []].map((matches) => totalText("dd", matches))).toEqual([
    "+21",
    "-22",
    "0",
    "—",
  ]);
});

test("key measures show their distance from the base unless it rounds to nothing", () => {
  const measures = keyMeasures([strong], [strong, weak], true);
  expect(measures.map(({ label, value, aside }) => [label, value, aside?.text])).toEqual([
    ["K/D", "2.00", "+1.00"],
    ["HS率", "30.0%", "+10.0pt"],
    ["ACS", "300", "+100"],
    ["ADR", "150", undefined],
    ["KAST", "80%", "+10pt"],
    ["DDΔ", "+21", "+22"],
    ["FK / FD", "5 / 2", "+3"],
  ]);
  expect(measures[1]?.aside?.title).toBe("同じモードの全期間 20.0%");
  expect(
    keyMeasures([weak], null, false).map(({ value, aside }) => [value, aside?.text].join(" ").trim()),
  ).toEqual(["0.50", "10.0%", "10 20デス", "1 件"]);
});

test("groups without a value sort last in both directions, and ties by size", () => {
  const groups = [
    { name: "blank", matches: [sampleMatch()] },
    { name: "weak", matches: [weak] },
    { name: "weak twice", matches: [weak, weak] },
    { name: "strong", matches: [strong] },
  ];
  const descending = sortAfterPress(LARGEST_FIRST, "acs");
  const ascending = sortAfterPress(descending, "acs");
  expect(sortGroups(groups, descending).map(({ name }) => name)).toEqual([
    "strong",
    "weak twice",
    "weak",
    "blank",
  ]);
  expect(sortGroups(groups, ascending).map(({ name }) => name)).toEqual([
    "weak twice",
    "weak",
    "strong",
    "blank",
  ]);
  expect(sortAfterPress(ascending, "acs")).toEqual(descending);
  expect(sortInForce(ascending, ["matches", "kd"])).toEqual(LARGEST_FIRST);
});
