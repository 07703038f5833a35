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

export const playButtonKey = (clip: Clip) => `play:${clip.id}`;

export function drawPlayer(): void {
  if (player) render(player.view(), playerDialog());
}

export function showPlayer(next: Player, opener?: EventTarget | null): void {
  const dialog = playerDialog();
  if (player) player.playback.destroy();
  else origin = opener instanceof Element ? opener : null;
  player = next;
  drawPlayer();
  if (!dialog.open) dialog.showModal();
  dialog.querySelector<HTMLElement>(".player-close")?.focus();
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
