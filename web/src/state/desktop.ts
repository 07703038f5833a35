import type { DesktopState } from "../api/desktop";
import { get } from "../api/http";
import { page, watchEpoch } from "./page";
import { desktopChanged, redraw, refreshRequested, sessionEnded } from "./signals";

const SHOWN_PRECISION_BYTES = 100_000_000;
/** Polls share the read in flight, so one that never ends would stop them all. */
const READ_TIMEOUT_MS = 10_000;
const FAILED_READS_UNTIL_SILENT = 3;

export const desktop = {
  state: null as DesktopState | null,
  /** The server has no desktop side. */
  unavailable: false,
  /** The server has stopped answering, so `state` may be stale. */
  silent: false,
  /** The ids of the actions that await their answer. */
  pending: new Set<string>(),
  /** The last action's error text. */
  message: "",
};

let readInFlight: Promise<boolean> | null = null;
let failedReads = 0;

/** Drift below the tenth of a gigabyte that is shown must not count as a change. */
function roundSizes({ recording: { storage } }: DesktopState): void {
  for (const key of ["free_bytes", "active_bytes"] as const) {
    const bytes = storage?.[key];
    if (storage && bytes != null)
      storage[key] = Math.round(bytes / SHOWN_PRECISION_BYTES) * SHOWN_PRECISION_BYTES;
  }
}

function adopt(state: DesktopState): void {
  roundSizes(state);
  const previous = desktop.state;
  if (JSON.stringify(state) === JSON.stringify(previous)) return;
  desktop.state = state;
  const newGeneration = previous !== null && previous.account.generation !== state.account.generation;
  if (newGeneration) sessionEnded.emit();
  desktopChanged.emit({ previous });
  redraw();
  if (
    newGeneration ||
    previous?.account.state !== state.account.state ||
    previous.recording.storage?.revision !== state.recording.storage?.revision
  ) {
    refreshRequested.emit();
  }
}

function noteAnswer(answered: boolean): void {
  failedReads = answered ? 0 : failedReads + 1;
  const silent = failedReads >= FAILED_READS_UNTIL_SILENT;
  if (silent === desktop.silent) return;
  desktop.silent = silent;
  redraw();
}

async function read(): Promise<boolean> {
  const sameAccount = watchEpoch();
  const response = await get("/api/desktop", AbortSignal.timeout(READ_TIMEOUT_MS)).catch(() => null);
  const state: DesktopState | null = response?.ok ? await response.json().catch(() => null) : null;
  if (!sameAccount()) return false;
  if (response?.status === 404) {
    desktop.unavailable = true;
    forgetDesktopState();
    redraw();
  }
  noteAnswer(state !== null || desktop.unavailable);
  if (state) adopt(state);
  return state !== null;
}

/** Yields whether a state was read. Callers share the read that is in flight. */
export function readDesktopState(): Promise<boolean> {
  if (desktop.unavailable || page.putAway) return Promise.resolve(false);
  if (readInFlight) return readInFlight;
  const reading = read().finally(() => {
    if (readInFlight === reading) readInFlight = null;
  });
  return (readInFlight = reading);
}

/** For after an action: the answer of a read already in flight may predate it. */
export async function rereadDesktopState(): Promise<boolean> {
  await readInFlight;
  return readDesktopState();
}

export function forgetDesktopState(): void {
  const previous = desktop.state;
  desktop.state = null;
  desktopChanged.emit({ previous });
}

/** Also raises the epoch, which drops every answer in flight. */
export function discardDesktopState(): void {
  page.epoch++;
  readInFlight = null;
  forgetDesktopState();
  sessionEnded.emit();
}
