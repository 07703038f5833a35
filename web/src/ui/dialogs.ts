import { html, nothing, render, type TemplateResult } from "lit-html";

function dialogById(id: string): HTMLDialogElement {
  return document.getElementById(id) as HTMLDialogElement;
}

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
    const finish = () => {
      resolve(dialog.returnValue === answer.value ? new FormData(dialog.querySelector("form")!) : null);
      render(nothing, dialog);
    };
    dialog.addEventListener("close", finish, { once: true });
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
