import type { TacticalMatch, TacticalSender } from "./api";

/** What the match review screen lends to the workspace. Its members are renewed with every render of that screen. */
export interface Host {
  match: TacticalMatch;
  generation: number;
  send: TacticalSender;
  mayReview(): boolean;
  recordingIdle(): boolean;
}

/** What the parts of a workspace share. */
export interface Surroundings {
  readonly host: Host;
  /** Fires when the part is discarded: from then on it must neither ask for nor show anything. */
  readonly closed: AbortSignal;
  showStatus(text: string): void;
  refresh(): void;
}
