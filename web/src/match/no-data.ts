import { html, type TemplateResult } from "lit-html";
import { emptyState } from "../ui/panels";

export const STORED_ONLY = "Ostrel の保存データの成績だけ";

export function noDataPanel(text: string): TemplateResult {
  return html`<section class="panel">${emptyState(text, "info")}</section>`;
}

/** Why a match that only the community service keeps lacks `subject`. */
export function notStored(subject: string): string {
  return `この試合は ${STORED_ONLY}のため、${subject}はありません。`;
}
