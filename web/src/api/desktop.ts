import type { AccountView, Theme } from "./account";
import type { CommunityAction } from "./community";
import { postJson, type Answer } from "./http";

export interface VideoQuality {
  resolution: string;
  fps: number;
  bitrate_kbps: number;
}

export interface RecordingSettings {
  target: string;
  codec: string;
  modes: string[];
  audio: { game: boolean; discord: boolean; microphone: boolean };
  quality: VideoQuality;
}

export interface StorageUi {
  limit_gb: number;
  used_bytes: number | null;
  active_bytes: number;
  free_bytes: number | null;
  warning: string | null;
  cleanup_problem: string | null;
  mode_filter_retained_count: number;
  mode_filter_retry_errors: string[];
  /** Moves whenever the library's content changes. */
  revision: number;
}

export interface DesktopStatus {
  game_running: boolean;
  recording: boolean;
  /** The number of recordings being finalised. */
  finishing: number;
  quitting: boolean;
  save_dir: string;
  settings: RecordingSettings | null;
  storage: StorageUi | null;
  killreel_discord: boolean | null;
  ffmpeg_note: string | null;
  warnings: string[];
}

export interface QualityChoices {
  high: VideoQuality;
  standard: VideoQuality;
  compact: VideoQuality;
  resolutions: string[];
  fps: [min: number, max: number];
  bitrate_kbps: [min: number, max: number];
}

export interface UpdateStatus {
  enabled: boolean;
  current: string;
  checking: boolean;
  available: string | null;
  notes: string | null;
  installing: boolean;
  error: string | null;
  checked_at: number | null;
}

/** GET /api/desktop */
export interface DesktopState {
  recording: DesktopStatus;
  account: AccountView;
  av1_available: boolean;
  quality_choices: QualityChoices;
  max_storage_limit_gb: number;
  guest_theme: Theme;
  update: UpdateStatus;
}

export type DesktopAction =
  | { action: "choose_save_dir" | "open_save_dir" | "check_update" | "install_update" | "cancel_login" }
  | { action: "login"; switch: boolean }
  | { action: "set_recording_settings"; settings: RecordingSettings }
  | { action: "set_storage_limit"; gb: number }
  | { action: "set_killreel_discord"; enabled: boolean }
  | { action: "set_guest_theme"; theme: Theme }
  | { action: "community"; generation: number; operation: CommunityAction };

export function sendDesktopAction<Data>(action: DesktopAction, signal?: AbortSignal): Promise<Answer<Data>> {
  // Only this route admits a body large enough for a video.
  const carriesVideo = action.action === "community" && action.operation.type === "review_video";
  return postJson<Data>(carriesVideo ? "/api/desktop/review-video" : "/api/desktop", action, { signal });
}

export function sendCommunityAction<Data>(
  generation: number,
  operation: CommunityAction,
  signal?: AbortSignal,
): Promise<Answer<Data>> {
  return sendDesktopAction<Data>({ action: "community", generation, operation }, signal);
}
