import { expect, test } from "vitest";
import { ALL, COMPETITIVE, settleMode } from "./modes";
import { sampleMatch } from "./sample-matches";

const UNRATED = "アンレート";
const DEATHMATCH = "デスマッチ";

test.each([
  { played: [], chosen: UNRATED, shown: ALL },
  { played: [DEATHMATCH, UNRATED, UNRATED], chosen: null, shown: UNRATED },
  { played: [UNRATED, UNRATED, COMPETITIVE], chosen: null, shown: COMPETITIVE },
  { played: [UNRATED, COMPETITIVE], chosen: UNRATED, shown: UNRATED },
  { played: [UNRATED, COMPETITIVE], chosen: ALL, shown: ALL },
  { played: [UNRATED], chosen: DEATHMATCH, shown: UNRATED },
])("$played with $chosen chosen shows $shown", ({ played, chosen, shown }) => {
  expect(
    settleMode(
      played.map((mode) => sampleMatch({ mode })),
      chosen,
    ),
  ).toBe(shown);
});
