import { controlNeedsKey } from "./key-ownership";
import { closePlayer, openPlayer, playerDialog } from "./open-player";

export function listenToPlayerDialog(): void {
  const dialog = playerDialog();
  let pressedOnBackdrop = false;

  // The application closes the dialog from outside when it hides its window. The close event can wait
  // for a frame that a hidden window never draws, so the attribute is watched as well.
  const stopIfClosed = () => dialog.open || closePlayer({ restoreFocus: true });
  dialog.addEventListener("close", stopIfClosed);
  new MutationObserver(stopIfClosed).observe(dialog, { attributeFilter: ["open"] });
  dialog.addEventListener("cancel", leaveFullscreen);
  // A drag that begins inside and ends outside is no click on the backdrop.
  dialog.addEventListener("pointerdown", (event) => (pressedOnBackdrop = isOnBackdrop(event)));
  dialog.addEventListener("click", (event) => {
    if (pressedOnBackdrop && isOnBackdrop(event)) closePlayer({ restoreFocus: true });
  });
  // On the document, because a control that gets disabled drops the focus onto the body.
  document.addEventListener("keydown", handleKey);
}

function isOnBackdrop({ target, clientX: x, clientY: y }: MouseEvent): boolean {
  const dialog = playerDialog();
  const box = dialog.getBoundingClientRect();
  return target === dialog && (x < box.left || x > box.right || y < box.top || y > box.bottom);
}

function leaveFullscreen(escape: Event): void {
  if (!document.fullscreenElement) return;
  escape.preventDefault();
  document.exitFullscreen().catch(() => {});
}

function handleKey(event: KeyboardEvent): void {
  const player = openPlayer();
  const control = event.target as HTMLElement;
  if (!player || document.querySelector("dialog[open]:not(#dialog)")) return;
  if (event.key === "Escape") return leaveFullscreen(event);
  if (event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;

  // The seek bar's own steps are too small to be of use.
  const seeking = control.matches(".media-progress") && event.key.startsWith("Arrow");
  if (!seeking && controlNeedsKey(control, event.key)) return;

  const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
  const action = player.shortcuts?.[key] ?? player.playback.keyAction(key);
  if (!action) return;
  event.preventDefault();
  action();
}
