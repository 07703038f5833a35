import { expect, test } from "vitest";
import type { QualityChoices, RecordingSettings } from "../api/desktop";
import { draftOf, matchingPreset, settingsOf, withMode } from "./recording-draft";

const compact = { resolution: "720p", fps: 30, bitrate_kbps: 4000 };
const choices = { high: { ...compact, resolution: "1080p" }, standard: { ...compact, fps: 60 }, compact };
const settings: RecordingSettings = {
  target: "window",
  codec: "av1",
  modes: ["unrated"],
  audio: { game: true, discord: false, microphone: false },
  quality: compact,
};

test("a draft gives its settings back, with a codec that this computer has", () => {
  expect(settingsOf(draftOf(settings, true))).toEqual(settings);
  expect(settingsOf(draftOf(settings, false))).toEqual({ ...settings, codec: "h264" });
});

test("a preset matches typed values as numbers", () => {
  const preset = (fps: string) =>
    matchingPreset({ resolution: "720p", fps, bitrate_kbps: "4000" }, choices as QualityChoices);
  expect(["30", "060", "45", ""].map(preset)).toEqual(["compact", "standard", "custom", "custom"]);
});

test("modes keep the order in which they are offered", () => {
  expect(withMode(["other", "unrated"], "competitive", true)).toEqual(["competitive", "unrated", "other"]);
  expect(withMode(["other", "unrated"], "other", false)).toEqual(["unrated"]);
});
