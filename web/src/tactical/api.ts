// What tactical-review.js offers to the main script.
import type { TacticalRecording } from "../api/snapshot";

export interface TacticalMatch {
  id: string;
  /** The map's display name. */
  map?: string | null;
  recording?: string | null;
  recordingId?: string | null;
  tacticalRecording?: TacticalRecording | null;
}

export type TacticalOperation =
  | { type: "tactical_timeline"; match_id: string }
  | { type: "review_video"; match_id: string; scene: string; video: string };

/**
 * Posts a community operation to `path` (the usual action path when left out) and yields the answer's `data`.
 * `signal` fires when the workspace is closed.
 */
export type TacticalSender = (
  operation: TacticalOperation,
  path?: string,
  signal?: AbortSignal,
) => Promise<unknown>;

export interface TacticalReview {
  /** Cheap to repeat on every render. The workspace becomes the only child of `root`. */
  mount(
    root: HTMLElement,
    match: TacticalMatch,
    generation: number,
    send: TacticalSender,
    mayReview: () => boolean,
    recordingIdle?: () => boolean,
  ): void;
  unmount(): void;
  openRound(round: number, sceneKind?: string): Promise<void>;
}

declare global {
  var kivraTactical: TacticalReview | undefined;
}
