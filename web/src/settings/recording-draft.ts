import type { QualityChoices, RecordingSettings, VideoQuality } from "../api/desktop";

export const RECORDING_MODES = {
  competitive: "コンペティティブ",
  unrated: "アンレート",
  premier: "プレミア",
  swiftplay: "スイフトプレイ",
  spikerush: "スパイクラッシュ",
  deathmatch: "デスマッチ",
  hurm: "チームデスマッチ",
  ggteam: "エスカレーション",
  onefa: "レプリケーション",
  other: "その他",
};

export const RECORDING_AUDIO = { game: "ゲーム音", discord: "Discord", microphone: "マイク" };

export const QUALITY_PRESETS = { high: "高画質", standard: "標準", compact: "容量節約" };

export type QualityPreset = keyof typeof QUALITY_PRESETS;

/** The numbers stay as they were typed until they are sent. */
export type QualityDraft = Record<keyof VideoQuality, string>;

export type RecordingDraft = Omit<RecordingSettings, "quality"> & { quality: QualityDraft };

export function qualityDraft({ resolution, fps, bitrate_kbps }: VideoQuality): QualityDraft {
  return { resolution, fps: String(fps), bitrate_kbps: String(bitrate_kbps) };
}

function qualityOf({ resolution, fps, bitrate_kbps }: QualityDraft): VideoQuality {
  return { resolution, fps: Number(fps), bitrate_kbps: Number(bitrate_kbps) };
}

/** A codec that this computer cannot encode is not offered, so the draft cannot hold it either. */
export function draftOf(settings: RecordingSettings, av1Available: boolean): RecordingDraft {
  return {
    ...settings,
    codec: av1Available ? settings.codec : "h264",
    quality: qualityDraft(settings.quality),
  };
}

export function settingsOf(draft: RecordingDraft): RecordingSettings {
  return { ...draft, quality: qualityOf(draft.quality) };
}

export function matchingPreset(draft: QualityDraft, choices: QualityChoices): QualityPreset | "custom" {
  const { resolution, fps, bitrate_kbps } = qualityOf(draft);
  const matches = (preset: VideoQuality) =>
    preset.resolution === resolution && preset.fps === fps && preset.bitrate_kbps === bitrate_kbps;
  return (Object.keys(QUALITY_PRESETS) as QualityPreset[]).find((name) => matches(choices[name])) ?? "custom";
}

/** Always in the order offered, because the application compares mode lists element by element. */
export function withMode(modes: readonly string[], mode: string, recorded: boolean): string[] {
  return Object.keys(RECORDING_MODES).filter((each) => (each === mode ? recorded : modes.includes(each)));
}
