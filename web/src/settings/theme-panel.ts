import { html, type TemplateResult } from "lit-html";
import type { DesktopStatus } from "../api/desktop";
import { canChangeTheme, changeTheme, themeInForce } from "../state/theme";
import { choicesOf, segmented } from "../ui/controls";
import { panel } from "../ui/panels";

const LABEL = "管理画面のテーマ";

export function themePanel(status: DesktopStatus): TemplateResult {
  return panel(
    { title: "画面の色" },
    html`<fieldset class="setting-row" ?disabled=${!canChangeTheme() || status.quitting}>
      <span>${LABEL}</span>
      ${segmented({
        label: LABEL,
        choices: choicesOf({ dark: "ダーク", light: "ライト" }),
        selected: themeInForce(),
        pick: changeTheme,
      })}
    </fieldset>`,
  );
}
