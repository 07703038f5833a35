import { html, nothing } from "lit-html";
import type { UpdateStatus } from "../api/desktop";
import { actionButton } from "../shell/action-buttons";
import { errorNote, panel } from "../ui/panels";
import { updateSummary } from "./update-summary";

export function updatePanel(update: UpdateStatus) {
  if (!update.enabled) return nothing;
  const disabled = update.checking || update.installing;
  return panel(
    { title: "アプリの更新" },
    html`<p role="status">${updateSummary(update)}</p>
      ${update.notes ? html`<p class="release-notes">${update.notes}</p>` : nothing}
      <div class="toolbar">
        ${update.available ? actionButton("install_update", "更新する", { primary: true, disabled }) : nothing}
        ${actionButton("check_update", "新しい版を確かめる", { disabled })}
      </div>
      <p class="hint">
        VALORANT の起動中・録画中は更新しません。更新するとアプリが一度終わり、起動し直します。
      </p>
      ${errorNote(update.error)}`,
  );
}
