import { html, type TemplateResult } from "lit-html";
import type { DesktopState } from "../api/desktop";
import { PAGES } from "../shell/route";
import type { Screen } from "../shell/screen";
import { desktop } from "../state/desktop";
import { accountReset, navigated } from "../state/signals";
import { emptyState, errorNote, loadingState, pageHeading } from "../ui/panels";
import { accountPanels } from "./account-panels";
import { clipsPanel } from "./clips-panel";
import { recordingPanel } from "./recording-panel";
import { storagePanel } from "./storage-panel";
import { themePanel } from "./theme-panel";
import { updatePanel } from "./update-panel";

/** Signing in or choosing a Riot ID empties the screen for a moment; the user is then put back at the account. */
let scrollBeforeReset: number | null = null;

accountReset.on(() => (scrollBeforeReset ??= scrollY));
navigated.on(() => (scrollBeforeReset = null));

function settings(state: DesktopState): TemplateResult {
  return html`<div class="settings form-screen stack">
    ${errorNote(desktop.message)}
    <div class="panel-columns">
      ${recordingPanel(state)}
      <div class="stack">
        ${storagePanel(state)} ${clipsPanel(state.recording)} ${themePanel(state.recording)}
        ${updatePanel(state.update)}
      </div>
    </div>
    ${accountPanels(state.account)}
  </div>`;
}

function placeholder(): TemplateResult {
  return desktop.unavailable
    ? emptyState("この画面から設定を変更できません。", "settings")
    : loadingState("設定を読み込み中…");
}

export const settingsScreen: Screen = {
  render: () =>
    html`${pageHeading(PAGES.settings)} ${desktop.state ? settings(desktop.state) : placeholder()}`,
  afterRender() {
    if (scrollBeforeReset === null || !desktop.state) return;
    scrollTo(0, scrollBeforeReset);
    scrollBeforeReset = null;
  },
};
