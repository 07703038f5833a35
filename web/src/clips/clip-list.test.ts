import { beforeEach, expect, test } from "vitest";
import type { Clip as StoredClip, Match as StoredMatch } from "../api/snapshot";
import { data, indexSnapshot, type Clip } from "../state/data";
import { preferences, resetPreferences } from "../state/preferences";
import { countDays, listClips, listRecordings, offeredKinds, onDay, type ClipFilters } from "./clip-list";
import { clipPlayDay, isDeletable, sceneTitle } from "./clip-rules";
import { clipDeletion } from "./deletion-target";

const matches = [
  { id: "old", fullDate: "2025-08-18T12:00:00Z", recordingId: "a", recording: "/recordings?match=a" },
  // 04:59 in Tokyo, which still belongs to the evening of the 19th.
  { id: "night", fullDate: "2025-08-19T19:59:00Z", recordingId: "b", recording: "/recordings?match=b" },
  { id: "evening", fullDate: "2025-08-19T12:00:00Z", recordingId: "b", recording: "/recordings?match=b" },
  { id: "lost", fullDate: "2025-08-20T12:00:00Z", recordingId: "c", recording: null },
] as StoredMatch[];

const clips = [
  { id: "orphan", match: "gone", kind: "auto", kills: 2 },
  { id: "ace", match: "old", kind: "auto", kills: 5, sourceTime: 10 },
  { id: "reel", match: "night", kind: "reel" },
  { id: "clutch", match: "night", kind: "auto", kills: 1, clutch: "1v2", sourceTime: 900 },
  { id: "single", match: "night", kind: "auto", kills: 1, sourceTime: 0 },
  { id: "double", match: "evening", kind: "auto", kills: 2, sourceTime: 50 },
] as StoredClip[];

const filters: ClipFilters = {
  view: "highlights",
  kind: "all",
  sort: "newest",
  favoritesOnly: false,
  groupByDay: true,
  day: "all",
};
const ids = (items: { id: string }[]) => items.map((item) => item.id).join(" ");

beforeEach(() => {
  Object.assign(data, indexSnapshot({ matches, clips }));
  resetPreferences();
});

test.each<[Partial<ClipFilters>, string]>([
  [{}, "clutch reel double ace orphan"],
  [{ view: "all" }, "single clutch reel double ace orphan"],
  [{ sort: "kills" }, "ace double orphan clutch reel"],
  [{ kind: "reel" }, "reel"],
  [{ favoritesOnly: true }, ""],
])("the filters %j list %j", (chosen, expected) => {
  expect(ids(listClips({ ...filters, ...chosen }))).toBe(expected);
});

test("a star makes a single kill a highlight", () => {
  preferences.favorite.add("single");
  expect(ids(listClips({ ...filters, favoritesOnly: true }))).toBe("single");
});

test("days are counted newest first with the undated one last, whatever the sort", () => {
  const list = listClips({ ...filters, sort: "kills" });
  const days = countDays(list, clipPlayDay).map(({ key, count }) => [key, count]);
  expect(days).toEqual([
    ["2025-08-19", 3],
    ["2025-08-18", 1],
    ["?", 1],
  ]);
  expect(ids(onDay(list, "2025-08-19", clipPlayDay))).toBe("double clutch reel");
});

test("each playable recording is listed once", () => {
  expect(ids(listRecordings())).toBe("night old");
});

test("imported clips are offered as a kind only when there are some", () => {
  expect(offeredKinds()).not.toContain("medal");
  data.clips[0]!.kind = "medal";
  expect(offeredKinds()).toContain("medal");
});

test.each<[Partial<Clip>, string]>([
  [{ roundNum: 5, side: "attack", kills: 3 }, "R5 · 攻撃 · 3キル"],
  [{ roundNum: 5, side: "attack", clutch: "1v2", kills: 2 }, "R5 · 1v2クラッチ · 2キル"],
  [{ roundNum: 5, side: null, kills: 0 }, "R5 · 題"],
  [{ roundNum: null, kills: 3 }, "題"],
])("%j is titled %s", (clip, title) => {
  expect(sceneTitle({ kind: "auto", title: "題", ...clip } as Clip)).toBe(title);
});

test("deleting a scene of the recording names its round, so that the recording itself stays", () => {
  const scene = { kind: "auto", title: "題", roundNum: 7, video: "/video/a" } as Clip;
  expect(clipDeletion(scene)?.request).toEqual({ source: "/video/a", round: 7 });
  expect(clipDeletion({ ...scene, roundNum: null })).toBeNull();
  expect(clipDeletion({ ...scene, video: "/clip/a/0" })?.request).toEqual({ source: "/clip/a/0" });
  expect(
    [scene, { ...scene, kind: "medal" } as Clip, { ...scene, importedReel: true } as Clip].map(isDeletable),
  ).toEqual([true, false, false]);
});
