// What player.js offers the main script. Every time is an absolute position in the video file, in seconds.

export type PlayerIcon =
  "play" | "pause" | "left" | "right" | "down" | "close" | "volume" | "mute" | "fullscreen" | "star";

export type Direction = -1 | 1;

export interface Mark {
  t: number;
  /** Anything but "kill" is shown as a death. */
  type: string;
  hs?: boolean | null;
  label?: string | null;
}

/** A stretch from `a` to `b` that playback jumps over; the label is shown as a toast when it does. */
export interface Skip {
  a: number;
  b: number;
  label?: string;
}

export interface PosterOptions {
  poster?: string | null;
  fallback?: string | null;
}

export interface MediaOptions extends PosterOptions {
  src: string;
  title?: string;
  start?: number | null;
  end?: number | null;
  /** Length of the range, shown until the video tells its own; only used without `end`. */
  duration?: number | null;
  initial?: number | null;
  marks?: readonly Mark[];
  skips?: readonly Skip[];
  /** How long before a mark a click on it lands. */
  seekBefore?: number;
  /** Returns true when it starts playback itself. */
  onReady?: (media: Media) => boolean;
  /** Runs before auto-skip; returns true when it has dealt with this time update. */
  onUpdate?: (time: number, media: Media) => boolean;
  onEnd?: (toast: (message: string) => void) => void;
  /** Replaces the built-in jump to the previous or next kill. */
  jumpMark?: (direction: Direction, media: Media) => void;
}

export interface Playback {
  /** Single characters are expected in lower case. */
  keyAction(key: string): (() => void) | undefined;
  destroy(): void;
}

export interface Media extends Playback {
  readonly video: HTMLVideoElement;
  suspendSkips: boolean;
  seek(time: number, play?: boolean): void;
  toast(message: string): void;
}

export interface RecordingOptions extends PosterOptions {
  time?: number | null;
  killsOnly?: boolean;
  /** When given, the clips cut from the recording are listed, each with a delete button. */
  deleteClip?: (index: number, label: string) => void;
}

export interface ReelJob {
  /** The id of the recording. */
  matchId: string;
  msg: string;
  making: boolean;
}

export interface QuorvinePlayer {
  mountMedia(host: Element, options: MediaOptions): Media;
  mountRecording(host: Element, recordingId: string, options?: RecordingOptions): Playback;
  /** The markup of an inline SVG. */
  icon(name: PlayerIcon): string;
  /** Rejects with the message that the job's status shows as well. */
  createKillreel(recordingId: string): Promise<void>;
  reelJob(): ReelJob | null;
}

/** The application's refusal of a reel asked for while it makes another, in the words every page shows. */
export const ANOTHER_REEL_RUNNING = "ほかのキル集を作成中です";

/** Sent on the window whenever `reelJob()` has changed. */
export const REEL_STATUS_EVENT = "quorvine:reel-status";
/** Sent on the window when the library holds something that the dashboard has not loaded yet. */
export const DATA_CHANGED_EVENT = "quorvine:data-changed";

declare global {
  interface Window {
    quorvinePlayer: QuorvinePlayer;
  }
}
