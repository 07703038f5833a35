import { expect, test } from "vitest";
import { matchLink, modernHash, parseRecordingLink, parseRoute } from "./route";

test.each([
  ["#settings/more", { page: "settings" }],
  ["#constructor", { page: "overview" }],
  ["#stats/season", { statsTab: "season", matchId: null }],
  ["#stats/m/rounds/5", { matchId: "m", detailTab: "rounds", round: 5 }],
  ["#stats/m/rounds/0", { detailTab: "rounds", round: null }],
  ["#stats/m/rounds/1.5", { round: null }],
  ["#stats/m/teams/5", { detailTab: "teams", round: null }],
  ["#stats/m/unknown", { matchId: "m", detailTab: "summary" }],
  ["#stats/%E3%81/teams", { page: "stats", matchId: null }],
  ["#analysis/a%20b", { page: "analysis", matchId: "a b" }],
  [matchLink("a/b#c", "report", 3), { matchId: "a/b#c", detailTab: "report", round: null }],
])("parses %s", (hash, route) => {
  expect(parseRoute(hash)).toMatchObject(route);
});

test.each([
  ["", "#overview"],
  ["#home", "#overview"],
  ["#matches", "#stats/history"],
  ["#highlights", "#clips"],
  ["#match/a%20b", "#stats/a%20b"],
  ["#match/m/5", "#stats/m/rounds/5"],
  ["#match/", "#stats"],
  ["#clips/more", "#clips/more"],
])("%j becomes %s", (older, modern) => {
  expect(modernHash(older)).toBe(modern);
});

test.each([
  ["/recordings?match=a%20b&t=12.5", { recordingId: "a b", seconds: 12.5 }],
  ["/recordings?match=a", { recordingId: "a", seconds: null }],
  ["/recordings?match=a&t=Infinity", { recordingId: "a", seconds: null }],
  ["/recordings?match=", null],
  ["/recordings/?match=a", null],
  ["//example.com/recordings?match=a", null],
  ["http://[", null],
])("the recording link %s", (href, link) => {
  expect(parseRecordingLink(href, "http://127.0.0.1:4000")).toEqual(link);
});
