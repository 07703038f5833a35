import { expect, test } from "vitest";
import type { Clip } from "../api/snapshot";
import { data, indexSnapshot } from "../state/data";
import { sampleMatch } from "../stats/sample-matches";
import { featuredClip, lastPlayDay, shelf } from "./last-play";

function clip(id: string, match: string, members: Partial<Clip>): Clip {
  return {
    id,
    match,
    kind: "auto",
    title: id,
    video: id,
    poster: null,
    length: null,
    marks: [],
    source: null,
    ...members,
  };
}

Object.assign(
  data,
  indexSnapshot({
    matches: [
      sampleMatch({ id: "stored", fullDate: "2025-08-21T12:00:00+00:00", stored: true }),
      sampleMatch({ id: "03:00 in Tokyo", fullDate: "2025-08-19T18:00:00+00:00" }),
      sampleMatch({ id: "05:00", fullDate: "2025-08-18T20:00:00+00:00" }),
      sampleMatch({ id: "04:59", fullDate: "2025-08-18T19:59:00+00:00" }),
    ],
    clips: [
      clip("day before", "04:59", { kills: 5 }),
      clip("second clutch", "05:00", { kills: 3, clutch: "1v3", sourceTime: 90 }),
      clip("clutch", "05:00", { kills: 3, clutch: "1v2", sourceTime: 10 }),
      clip("reel", "03:00 in Tokyo", { kind: "reel", kills: 20 }),
      clip("single", "03:00 in Tokyo", { kills: 1, sourceTime: 10 }),
      clip("triple", "03:00 in Tokyo", { kills: 3, sourceTime: 50 }),
    ],
  }),
);

test("the last play day runs from 05:00 to 05:00 and ignores matches that are only stored", () => {
  expect(lastPlayDay()).toMatchObject({
    key: "2025-08-19",
    matches: [{ id: "03:00 in Tokyo" }, { id: "05:00" }],
  });
});

test("the shelf holds that day's highlights and features the first clutch among the most kills", () => {
  expect(shelf().map(({ id }) => id)).toEqual(["triple", "reel", "clutch", "second clutch"]);
  expect(featuredClip(shelf())?.id).toBe("clutch");
});
