import { html, type TemplateResult } from "lit-html";
import type { DesktopStatus } from "../api/desktop";
import { canChangeTheme, changeTheme, themeInForce } from "../state/theme";
import { choicesOf, segmented } from "../ui/controls";
import { panel } from "../ui/panels";

const LABEL = "管理画面のテーマ";

export function themePanel(status: DesktopStatus): TemplateResult {
  return panel(
    { title: "画面の色" },
    html`<div class="setting-row">
      <span>${LABEL}</span>
      ${segmented({
        label: LABEL,
        choices: choicesOf({ dark: "ダーク", light: "ライト" }),
        selected: themeInForce(),
        refused: !canChangeTheme() || status.quitting,
        pick: changeTheme,
      })}
    </div>`,
  );
}
