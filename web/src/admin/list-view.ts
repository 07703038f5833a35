import { html, type TemplateResult } from "lit-html";
import { repeat } from "lit-html/directives/repeat.js";
import { busyState } from "../ui/busy";
import { textField } from "../ui/forms";
import { emptyState, errorNote, loadingState } from "../ui/panels";
import { handFocusOnOnce, type LeftRow } from "../ui/row-handover";
import { isAdminBusy, type List, type Section } from "./state";

export const NO_MEMO = "（メモなし）";

export function listView<Row extends { id: number }>(
  list: List<Row>,
  row: (row: Row) => TemplateResult,
  empty: string,
) {
  if (list.status === "failed") return errorNote(list.error);
  if (list.status !== "loaded") return loadingState();
  if (list.rows.length === 0) return emptyState(empty);
  return html`<ul class="row-list">
    ${repeat(list.rows, ({ id }) => id, row)}
  </ul>`;
}

export function reloadButton(reload: () => void): TemplateResult {
  return html`<div class="toolbar">
    <button type="button" class="button" aria-disabled=${busyState(isAdminBusy())} @click=${reload}>
      一覧を読み直す
    </button>
  </div>`;
}

/**
 * A change that took a row's button away leaves the list to be read again, which draws no rows meanwhile: the
 * focus is handed on from the row once the list is in.
 */
export function handFocusOnceRead(section: Section<unknown>, left: LeftRow): void {
  handFocusOnOnce(left, () => section.list.status === "loaded" || section.list.status === "failed");
}

export function removeButton(label: string, remove: (press: Event) => void): TemplateResult {
  return html`<button
    type="button"
    class="button danger"
    aria-disabled=${busyState(isAdminBusy())}
    @click=${remove}
  >
    ${label}
  </button>`;
}

export function memoField(entries: { memo: string }): TemplateResult {
  return textField({
    label: "メモ（50 文字まで）",
    name: "memo",
    value: entries.memo,
    change: (memo) => (entries.memo = memo),
  });
}
