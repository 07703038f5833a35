// Which parts of the recording may be compared or cut for analysis. Times are seconds of the file.
import type { TacticalRecording } from "../api/snapshot";
import type { MatchEvent } from "./events";
import { isUsable, type Plan } from "./plan";
import { eventFileTime, matchEndFileTime, roundStartFileTime } from "./recording-time";

export const CLIP_SECONDS = 10;
export const CLIP_LEAD_SECONDS = 4;

const SAMPLE_OFFSETS = [-2, -1.5, -1, -0.5, 0, 0.5, 1];

/** The crops are laid out for this shape of picture. */
export const isWidescreen = (width: number, height: number) => Math.abs(width / height - 16 / 9) <= 0.015;

/** Why frames cannot be compared; empty when they can. */
export function comparisonObstacle(sceneTime: number | undefined, recordingIdle: boolean): string {
  if (sceneTime === undefined) return "録画と同期できる場面を選んでください。";
  return recordingIdle ? "" : "録画の比較はゲームと録画の終了後に開けます。";
}

/** Why the scene cannot be sent for analysis; empty when it can. */
export function analysisObstacle(
  sync: TacticalRecording | undefined,
  scene: MatchEvent,
  mayReview: boolean,
): string {
  if (!sync) return "同期した録画がありません。";
  if (!sync.windowCapture) return "この録画は撮影範囲を確認できないため、動画分析の対象外です。";
  const clipStart = (eventFileTime(sync, scene) ?? -Infinity) - CLIP_LEAD_SECONDS;
  if (clipStart < sync.start || clipStart + CLIP_SECONDS > (sync.end ?? Infinity))
    return "この場面の前後に分析に使える10秒の映像がありません。";
  return mayReview ? "" : "動画分析はAIを利用できるアカウントで、ゲームを閉じたあとに実行できます。";
}

/** The moment that the plan cites as its evidence. */
export function evidenceTime(sceneTime: number | undefined, plan: Plan | undefined): number | undefined {
  if (sceneTime === undefined || !isUsable(plan) || plan.videoSecond === undefined) return undefined;
  return sceneTime - CLIP_LEAD_SECONDS + plan.videoSecond;
}

export function comparisonCentre(sceneTime: number, plan: Plan | undefined, playhead: number | undefined) {
  if (playhead !== undefined) return { time: playhead, name: "自分で選んだ再生位置" };
  const evidence = evidenceTime(sceneTime, plan);
  if (evidence !== undefined) return { time: evidence, name: "AIが根拠に挙げた録画位置" };
  return { time: sceneTime, name: "選択した出来事の録画位置" };
}

export interface Stretch {
  start: number;
  end: number;
}

/** The part of the file that shows the scene's round. */
export function roundStretch(
  sync: TacticalRecording,
  duration: number,
  events: MatchEvent[],
  scene: MatchEvent,
): Stretch {
  const later = events.find((event) => event.round > scene.round && event.at !== undefined);
  const nextRoundStart = (later && roundStartFileTime(sync, later)) ?? Infinity;
  return {
    start: Math.max(0, sync.start, roundStartFileTime(sync, scene) ?? 0),
    end: Math.min(matchEndFileTime(sync, duration), nextRoundStart) - 0.001,
  };
}

/** Throws, with a message for the user, when there is nothing to compare. */
export function sampleTimes({ start, end }: Stretch, centre: number): number[] {
  const isInside = (time: number) => time >= start && time <= end;
  if (!Number.isFinite(end) || !isInside(centre))
    throw new Error("選択したラウンドの録画内で時点を選んでください。");
  const times = SAMPLE_OFFSETS.map((offset) => centre + offset).filter(isInside);
  if (times.length < 2) throw new Error("比較に必要な長さの録画がありません。");
  return times;
}
