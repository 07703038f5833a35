import { expect, test } from "vitest";
import {
  analysisObstacle,
  comparisonCentre,
  isWidescreen,
  roundStretch,
  sampleTimes,
} from "./analysis-rules";
import { readPlans } from "./plan";
import { event, sync, timelineOf } from "./sample-timeline";
import { frameTimeText } from "./wording";

const { events } = timelineOf([event(1, 2000), event(2, 1000, { at: null }), event(2, 3000)]);
const scene = events[0]!;

test.each([
  [undefined, true, /^同期した録画がありません/],
  [{ ...sync, windowCapture: false, start: 9 }, false, /撮影範囲を確認できない/],
  [{ ...sync, start: 9 }, false, /10秒の映像がありません/],
  [{ ...sync, end: 17.9 }, true, /10秒の映像がありません/],
  [sync, false, /ゲームを閉じたあとに/],
  [{ ...sync, start: 8, end: 18 }, true, /^$/],
  [{ ...sync, end: null }, true, /^$/],
])("analysing a scene at 12 s of %j, permitted: %s", (recording, mayReview, obstacle) => {
  expect(analysisObstacle(recording, scene, mayReview)).toMatch(obstacle);
});

test("a scene off the match clock cannot be cut, nor a 4:3 recording", () => {
  expect(analysisObstacle(sync, events[1]!, true)).toContain("10秒の映像がありません");
  expect([isWidescreen(1366, 768), isWidescreen(1440, 1080), isWidescreen(0, 0)]).toEqual([
    true,
    false,
    false,
  ]);
});

test("frames are compared around the playhead, else the plan's evidence, else the scene", () => {
  const [plan, blind] = readPlans([
    { scene: "a", decision: "go", video_second: 1.5 },
    { scene: "b", insufficient_video: true, video_second: 1.5 },
  ]);
  const centres = [
    comparisonCentre(12, plan, 0),
    comparisonCentre(12, plan, undefined),
    comparisonCentre(12, blind, undefined),
  ];
  expect(centres.map((centre) => centre.time)).toEqual([0, 9.5, 12]);
});

test("compared frames stay inside the scene's round", () => {
  const round = roundStretch(sync, 300, events, scene);
  expect(sampleTimes(round, 11.25)).toEqual([10.25, 10.75, 11.25, 11.75, 12.25]);
  expect(sampleTimes(round, 109.5)).toEqual([107.5, 108, 108.5, 109, 109.5]);
  expect(() => sampleTimes(round, 110)).toThrow("ラウンドの録画内で");
  expect(() => sampleTimes(roundStretch(sync, 10.4, events, scene), 10.2)).toThrow("比較に必要な長さ");
  const endless = roundStretch({ ...sync, end: null }, Infinity, events, events[2]!);
  expect(() => sampleTimes(endless, 113)).toThrow("ラウンドの録画内で");
});

test("frame times carry hundredths into minutes", () => {
  expect([65.3, 59.996, 0].map(frameTimeText)).toEqual(["1:05.30", "1:00.00", "0:00.00"]);
});
