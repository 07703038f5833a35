import { html, nothing, render } from "lit-html";
import { errorText, postJson } from "../api/http";
import { focusMain } from "../shell/frame";
import { refreshData } from "../state/loading";
import { page } from "../state/page";
import { accountReset } from "../state/signals";
import { busyState } from "../ui/busy";
import { icon } from "../ui/icons";
import { errorNote } from "../ui/panels";
import { twinOf } from "../ui/focus";
import { clipDeletion, deletionNote, type DeletionTarget } from "./deletion-target";
import { closePlayer, openPlayer, playButtonKey, playerOpener } from "./open-player";

const BUTTON_LABELS = { クリップ: "クリップを削除", キル集: "キル集を削除", フル録画: "録画を削除" };

interface Confirmation {
  target: DeletionTarget;
  /** Its card in the list on the screen, if it has one. */
  card: Element | null;
  /** Noted when the question was asked: the answer must not delete another account's video. */
  generation: number;
  running: boolean;
  error: string;
}

const dialog = () => document.querySelector<HTMLDialogElement>("#media-delete")!;
const close = () => dialog().close();
const focusCancel = () => dialog().querySelector<HTMLElement>("[autofocus]")?.focus();

let shown: Confirmation | null = null;

export function deleteButton(target: DeletionTarget | null, { compact = false } = {}) {
  if (!target) return nothing;
  const label = BUTTON_LABELS[target.kind];
  return html`<button
    type="button"
    class=${compact ? "icon-button delete-button" : "button danger"}
    title=${compact ? label : nothing}
    aria-label=${compact ? label : nothing}
    @click=${() => confirmDeletion(target)}
  >
    ${icon("trash")}${compact ? nothing : label}
  </button>`;
}

export function confirmDeletion(target: DeletionTarget): void {
  if (!page.auth || dialog().open) return;
  shown = { target, card: cardOf(target), generation: page.auth.generation, running: false, error: "" };
  announce("");
  draw(shown);
  dialog().showModal();
  focusCancel();
}

export function startMediaDeletion(): void {
  accountReset.on(close);
  dialog().addEventListener("cancel", (event) => shown?.running && event.preventDefault());
  // A second Escape would close the dialog even though the first was refused.
  document.addEventListener("keydown", (event) => {
    if (event.key === "Escape" && shown?.running) event.preventDefault();
  });
  dialog().addEventListener("close", () => {
    if (dialog().open) return;
    shown = null;
    render(nothing, dialog());
    recoverFocus();
  });
}

function draw(confirmation: Confirmation): void {
  if (confirmation !== shown) return;
  const { target, running, error } = confirmation;
  const submit = (event: Event) => {
    event.preventDefault();
    void deleteMedia(confirmation);
  };
  render(
    html`<form class="stack" @submit=${submit}>
      <h2 id="media-delete-title">${target.kind}を削除しますか？</h2>
      <p class="deletion-target">${icon("film")}${target.title}</p>
      <p class="muted">${deletionNote(target)}</p>
      <div id="media-delete-error" ?hidden=${!error}>${errorNote(error)}</div>
      <div class="dialog-actions">
        <button type="button" class="button" autofocus aria-disabled=${busyState(running)} @click=${close}>
          キャンセル
        </button>
        <button type="submit" class="button danger" aria-disabled=${busyState(running)}>削除する</button>
      </div>
    </form>`,
    dialog(),
  );
}

async function deleteMedia(confirmation: Confirmation): Promise<void> {
  const { target, generation } = confirmation;
  // Asked from inside the player, which closes, the focus goes back to what opened the player, where the player
  // left the screen, or to the screen's heading when the deletion took that away.
  const heirs = [heirOf(confirmation.card), playerOpener()];
  draw(Object.assign(confirmation, { running: true, error: "" }));
  // A file that is being played cannot be deleted on Windows.
  closePlayer({ restoreFocus: false });
  try {
    await postJson(
      "/api/media/delete",
      { ...target.request, generation },
      { failure: "動画の削除に失敗しました。" },
    );
  } catch (error) {
    draw(Object.assign(confirmation, { running: false, error: errorText(error) }));
    return focusCancel();
  }
  if (confirmation === shown) close();
  announce("削除しました。");
  await refreshData();
  if (!handFocusTo(heirs, confirmation.card)) recoverFocus();
}

/** The card whose button asked, or the card of the clip that the player shows when its own button asked. */
function cardOf(target: DeletionTarget): Element | null {
  const main = document.getElementById("main")!;
  const asking = document.activeElement;
  if (asking && main.contains(asking)) return asking.closest(".clip-card");
  const clip = openPlayer()?.clip;
  if (!clip || JSON.stringify(clipDeletion(clip)?.request) !== JSON.stringify(target.request)) return null;
  return (
    main.querySelector(`[data-focus-key="${CSS.escape(playButtonKey(clip))}"]`)?.closest(".clip-card") ?? null
  );
}

/**
 * What takes the focus once the card has gone: the next card of its list, else the one before, else the
 * heading above the list. Noted before the list is drawn again.
 */
function heirOf(card: Element | null): HTMLElement | null {
  const list = card?.closest(".clip-results, .clip-grid");
  if (!card || !list) return null;
  const cards = [...list.querySelectorAll(".clip-card")];
  const index = cards.indexOf(card);
  const neighbour = cards[index + 1] ?? cards[index - 1];
  if (neighbour) return neighbour.querySelector<HTMLElement>(".clip-thumb");
  const heading =
    list.closest("section.panel")?.querySelector<HTMLElement>("h2") ??
    document.querySelector<HTMLElement>("#main h1");
  if (heading && !heading.hasAttribute("tabindex")) heading.tabIndex = -1;
  return heading;
}

/**
 * To the first heir, or its twin, that the screen still shows, else to the screen's heading, unless the user
 * has put the focus elsewhere meanwhile. Says whether one took it.
 */
function handFocusTo(heirs: (Element | null)[], card: Element | null): boolean {
  const main = document.getElementById("main")!;
  const active = document.activeElement;
  // The browser may leave it on the closed confirmation's button until the page is next drawn.
  const dropped =
    !active ||
    active === document.body ||
    active === main ||
    !active.isConnected ||
    dialog().contains(active) ||
    card?.contains(active);
  if (!dropped) return false;
  const shown = heirs.flatMap((heir) => {
    const control = heir?.isConnected && main.contains(heir) ? heir : heir && twinOf(heir, main);
    return control instanceof HTMLElement ? [control] : [];
  });
  const control = shown[0] ?? (heirs.some(Boolean) ? screenHeading() : null);
  if (!control) return false;
  control.focus();
  return true;
}

function screenHeading(): HTMLElement | null {
  const heading = document.querySelector<HTMLElement>("#main h1");
  if (heading && !heading.hasAttribute("tabindex")) heading.tabIndex = -1;
  return heading;
}

function announce(text: string): void {
  document.querySelector("#media-delete-status")!.textContent = text;
}

function recoverFocus(): void {
  if (document.activeElement === document.body) focusMain();
}
