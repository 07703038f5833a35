import { html, nothing, type TemplateResult } from "lit-html";
import type { AllowedEmail } from "../api/community";
import { shortLocalTime } from "../format/dates";
import { isPending } from "../state/actions";
import { askToConfirm } from "../ui/dialogs";
import { form, refuseField, savedNote, submitButton, textField } from "../ui/forms";
import { errorNote, panel, statusNote } from "../ui/panels";
import { leftRow } from "../ui/row-handover";
import { addressRefusal, memoRefusal } from "./entry-checks";
import { handFocusOnceRead, listView, memoField, NO_MEMO, reloadButton, removeButton } from "./list-view";
import { admin, changeList, isAdminBusy, loadList, watchVisit } from "./state";

const ADD = "community_admin_email_add";
const PANEL = ".allowed-emails";

const EXPLANATION =
  "一覧にある Gmail か Google Workspace のアドレスの人は、招待コードなしで Google でログインして登録できます。" +
  "それ以外のアドレス（別のメールアドレスで作った Google アカウントなど）は、一覧にあっても招待コードが必要です。" +
  "招待コードがあれば、一覧になくても登録できます。";

export function loadEmails(): void {
  void loadList(admin.emails, {
    id: "community_admin_email_list",
    operation: { type: "admin_list_allowed_emails" },
    member: "emails",
    malformed: "メールアドレスの一覧を読み込めませんでした。",
  });
}

function add(fields: HTMLFormElement): void {
  const { emails } = admin;
  const addressProblem = addressRefusal(emails.address);
  if (addressProblem) return refuseField(fields, "email", addressProblem);
  const memoProblem = memoRefusal(emails.memo);
  if (memoProblem) return refuseField(fields, "memo", memoProblem);
  emails.savedMessage = "";
  const operation = {
    type: "admin_add_allowed_email",
    email: emails.address.trim(),
    label: emails.memo.trim(),
  } as const;
  void changeList<{ email?: { email?: unknown }; created?: unknown }>(emails, ADD, operation, ({ data }) => {
    const address = data?.email?.email;
    if (typeof address !== "string" || !address || typeof data?.created !== "boolean") {
      throw new Error("メールアドレスを追加した結果を受け取れませんでした。");
    }
    if (data.created) Object.assign(emails, { address: "", memo: "" });
    emails.savedMessage = data.created
      ? `${address} で登録できるようになりました。`
      : "すでにリストにあります（メモは変えていません）。";
  });
}

async function remove({ id, email }: AllowedEmail, press: Event): Promise<void> {
  const sameVisit = watchVisit();
  const left = leftRow(press.currentTarget as Element, PANEL);
  const question = `「${email}」を一覧から外しますか？ このメールアドレスで新しく登録するには招待コードが必要になります。登録済みの人はそのまま使えます。`;
  if (!(await askToConfirm(question, "外す")) || !sameVisit()) return;
  const { emails } = admin;
  emails.savedMessage = "";
  const removed = await changeList(
    emails,
    `community_admin_email_remove_${id}`,
    { type: "admin_remove_allowed_email", id },
    ({ ok }) => {
      if (ok !== true) throw new Error("メールアドレスを外した結果を受け取れませんでした。");
      emails.savedMessage = "メールアドレスを一覧から外しました。";
    },
  );
  if (removed) handFocusOnceRead(emails, left);
}

function addForm(): TemplateResult {
  const { emails } = admin;
  return form(
    { disabled: isAdminBusy(), submit: add },
    html`${textField({
      label: "メールアドレス",
      name: "email",
      value: emails.address,
      required: true,
      keyboard: "email",
      change: (address) => (emails.address = address),
    })}
    ${memoField(emails)}`,
    submitButton(isPending(ADD) ? "追加中…" : "追加する", { refused: isAdminBusy() }),
  );
}

function emailRow(entry: AllowedEmail): TemplateResult {
  const { user } = entry;
  return html`<li data-row-key=${entry.id}>
    <div>
      <strong>${entry.email}</strong>
      <p class="hint">${entry.label || NO_MEMO} · 追加 ${shortLocalTime(entry.created_at)}</p>
      <p class="hint">${user ? `登録者 ${user.name} · ${shortLocalTime(user.joined_at)}` : "登録者なし"}</p>
    </div>
    ${removeButton("外す", (press) => remove(entry, press))}
  </li>`;
}

export function emailPanel(): TemplateResult {
  const { actionError, savedMessage, list } = admin.emails;
  return panel(
    { title: "登録してよいメールアドレス", note: EXPLANATION, className: "allowed-emails" },
    html`${errorNote(actionError)} ${addForm()} ${savedNote(savedMessage)}
    ${list.status === "loaded" && list.truncated ? statusNote("info", "一覧の一部だけを表示しています。") : nothing}
    ${listView(list, emailRow, "まだメールアドレスが追加されていません。")} ${reloadButton(loadEmails)}`,
  );
}
