import { html, nothing, render, type TemplateResult } from "lit-html";

function dialogById(id: string): HTMLDialogElement {
  return document.getElementById(id) as HTMLDialogElement;
}

/** Settles the question of each dialog whose close event has not come yet. */
const unsettled = new Map<string, () => void>();

/**
 * Shows `question` in a dialog of the page above "キャンセル" and a destructive button.
 * Yields the question's fields when that button was pressed, and null for any other way out.
 */
export function askInDialog(
  id: string,
  question: TemplateResult,
  answer: { value: string; label: string },
): Promise<FormData | null> {
  const dialog = dialogById(id);
  // The browser may deliver the close event of the question before only once this one is open.
  unsettled.get(id)?.();
  render(
    html`<form method="dialog" class="stack">
      ${question}
      <div class="dialog-actions">
        <button class="button" value="cancel" autofocus>キャンセル</button>
        <button class="button danger" value=${answer.value}>${answer.label}</button>
      </div>
    </form>`,
    dialog,
  );
  dialog.returnValue = "";
  dialog.showModal();
  return new Promise((resolve) => {
    const settle = () => {
      dialog.removeEventListener("close", closed);
      unsettled.delete(id);
      resolve(dialog.returnValue === answer.value ? new FormData(dialog.querySelector("form")!) : null);
      render(nothing, dialog);
    };
    // One that comes while the dialog is open again closed an earlier question, which is settled already.
    const closed = () => !dialog.open && settle();
    dialog.addEventListener("close", closed);
    unsettled.set(id, settle);
  });
}

export async function askToConfirm(question: string, label: string): Promise<boolean> {
  const text = html`<p id="confirmation-text">${question}</p>`;
  return (await askInDialog("confirmation", text, { value: "confirm", label })) !== null;
}

/** Answers every open question with "キャンセル". */
export function dismissQuestions(): void {
  for (const id of ["confirmation", "community-delete"]) dialogById(id).close();
}
