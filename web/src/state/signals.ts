import type { DesktopState } from "../api/desktop";
import type { RecordingLink } from "../shell/route";

/** Lets the shared state tell the screens of a change without importing them. */
export class Signal<Value = void> {
  private readonly listeners: ((value: Value) => void)[] = [];

  on(listener: (value: Value) => void): void {
    this.listeners.push(listener);
  }

  emit(value: Value): void {
    for (const listener of this.listeners) listener(value);
  }
}

export const redrawRequested = new Signal();

/** Brings the page in line with the state before it returns. Only what differs is touched. */
export function redraw(): void {
  redrawRequested.emit();
}

/** `page.route` holds a new route, and its screen is about to be drawn. */
export const navigated = new Signal();

/** `data` holds a new snapshot, which is about to be drawn. */
export const snapshotAccepted = new Signal();

/** The first load for the account has been drawn. */
export const firstLoadFinished = new Signal();

/** Another account is signed in: forget every choice and close every dialog of the former one. */
export const accountReset = new Signal();

/** Answers of the community service must go: sign-out, a new generation, or the page is put away. */
export const sessionEnded = new Signal();

export const favoritesChanged = new Signal();

/** A recording link was clicked, or the page was opened on one. */
export const recordingRequested = new Signal<RecordingLink & { killsOnly: boolean; opener?: HTMLElement }>();

/** A write was refused because it was made for a former account. */
export const scopeConflict = new Signal();

/** The library or the account may have changed, so the data should be read again. */
export const refreshRequested = new Signal();

/** The desktop state was replaced or forgotten, and is about to be drawn. */
export const desktopChanged = new Signal<{ previous: DesktopState | null }>();
