import { nothing, render, type TemplateResult } from "lit-html";
import type { Playback } from "../player/api";
import { focusMain } from "../shell/frame";
import type { Clip } from "../state/data";
import { twinOf } from "../ui/focus";

/** What the playback dialog shows. */
export interface Player {
  /** Absent for a whole recording. */
  clip?: Clip;
  playback: Playback;
  /** Keys that belong to the dialog and not to the video. */
  shortcuts?: Record<string, () => void>;
  view(): TemplateResult;
}

let player: Player | null = null;
/** The control that opened the dialog, however many videos it has shown since. */
let origin: Element | null = null;

export const playerDialog = () => document.querySelector<HTMLDialogElement>("#dialog")!;

export const openPlayer = () => player;

/** The control that opened the dialog that is open, if any. */
export const playerOpener = () => (player ? origin : null);

export const playButtonKey = (clip: Clip) => `play:${clip.id}`;

export function drawPlayer(): void {
  if (player) render(player.view(), playerDialog());
}

export function showPlayer(next: Player, opener?: EventTarget | null): void {
  const dialog = playerDialog();
  const moving = player !== null;
  const focused = document.activeElement;
  if (player) player.playback.destroy();
  else origin = opener instanceof Element ? opener : null;
  player = next;
  drawPlayer();
  if (!dialog.open) dialog.showModal();
  if (!moving || !keepFocusInQueue(dialog, focused))
    dialog.querySelector<HTMLElement>(".player-close")?.focus();
}

/**
 * A step through the queue leaves the focus where it was, so that the key that took the step takes the next
 * one too. At the queue's end its button is disabled, and the focus goes over to the other, so that the key
 * plays on and never closes the player. Says whether the focus is still in the dialog.
 */
function keepFocusInQueue(dialog: HTMLDialogElement, focused: Element | null): boolean {
  if (!(focused instanceof HTMLElement) || !focused.isConnected || !dialog.contains(focused)) return false;
  if (!focused.matches(":disabled")) {
    if (document.activeElement !== focused) focused.focus();
    return true;
  }
  const other = { previous: "next", next: "previous" }[focused.dataset.queue ?? ""];
  const heir = other ? dialog.querySelector<HTMLElement>(`[data-queue="${other}"]:enabled`) : null;
  heir?.focus();
  return Boolean(heir);
}

export function closePlayer({ restoreFocus }: { restoreFocus: boolean }): void {
  if (!player) return;
  const { playback, clip } = player;
  player = null;
  playback.destroy();
  playerDialog().close();
  render(nothing, playerDialog());
  if (restoreFocus) returnFocus(clip);
}

/** The screen may have been redrawn without the opener while the dialog was up. */
function returnFocus(closed: Clip | undefined): void {
  const main = document.querySelector("#main")!;
  const control =
    (origin?.isConnected ? origin : origin && twinOf(origin, main)) ??
    (closed && main.querySelector(`[data-focus-key="${CSS.escape(playButtonKey(closed))}"]`)) ??
    main.querySelector(".toolbar :is(button, select):enabled");
  const target = (control ?? main.querySelector("h1")) as HTMLElement | null;
  if (!target) return focusMain();
  if (!control) target.tabIndex = -1;
  target.focus({ preventScroll: true });
}
