import { html, nothing, type TemplateResult } from "lit-html";
import { repeat } from "lit-html/directives/repeat.js";
import { isPending } from "../state/actions";
import { desktop } from "../state/desktop";
import { page } from "../state/page";
import { statusNote } from "../ui/panels";
import { actionButton } from "./action-buttons";
import { bannerNotes, type BannerNote } from "./banner-notes";

const SILENT_SERVER: BannerNote = {
  kind: "warn",
  title: "アプリが応答していません",
  text: "最後に読み込んだ内容を表示しています。",
};

function currentNotes(): BannerNote[] {
  const { auth, route } = page;
  const { state, message, silent } = desktop;
  // The settings screen shows the same facts in its own panels.
  const notes =
    auth && route.page !== "settings"
      ? bannerNotes({ auth, state, message, loginPending: isPending("login") })
      : [];
  return silent ? [SILENT_SERVER, ...notes] : notes;
}

function noteAction({ action }: BannerNote) {
  if (action === "open_settings") return html`<a class="button" href="#settings">設定を開く</a>`;
  if (!action) return nothing;
  return actionButton(action.id, action.label, { primary: action.id === "login", disabled: action.disabled });
}

function noteBox(note: BannerNote): TemplateResult {
  const title = note.title ? html`<strong>${note.title}</strong>` : nothing;
  return statusNote(note.kind, html`${title}${note.text}`, noteAction(note));
}

export function banner(): TemplateResult {
  const notes = currentNotes();
  return html`<div id="auth-banner" ?hidden=${notes.length === 0}>
    ${repeat(notes, (note) => note.text, noteBox)}
  </div>`;
}
