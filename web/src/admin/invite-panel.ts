import { html, nothing, type TemplateResult } from "lit-html";
import type { Invite } from "../api/community";
import { ownEntry } from "../art/lookup";
import { shortLocalTime } from "../format/dates";
import { isPending } from "../state/actions";
import { redraw } from "../state/signals";
import { askToConfirm } from "../ui/dialogs";
import { form, numberField, refuseField, submitButton } from "../ui/forms";
import { errorNote, panel } from "../ui/panels";
import { leftRow } from "../ui/row-handover";
import { DAY_RANGE, memoRefusal, SEAT_RANGE, wholeNumberIn } from "./entry-checks";
import { handFocusOnceRead, listView, memoField, NO_MEMO, reloadButton, removeButton } from "./list-view";
import { admin, changeList, isAdminBusy, loadList, watchVisit } from "./state";

const INVITE_STATUS = { active: "使える", used_up: "席がない", expired: "期限切れ", revoked: "取り消し" };
const CREATE = "community_admin_create";
const PANEL = ".invites";

export function loadInvites(): void {
  void loadList(admin.invites, {
    id: "community_admin_list",
    operation: { type: "admin_list_invites" },
    member: "invites",
    malformed: "招待コードの一覧を読み込めませんでした。",
  });
}

function issue(fields: HTMLFormElement): void {
  const { invites } = admin;
  const refusal = memoRefusal(invites.memo);
  if (refusal) return refuseField(fields, "memo", refusal);
  const seats = wholeNumberIn(invites.seats, SEAT_RANGE);
  const days = wholeNumberIn(invites.days, DAY_RANGE);
  if (seats === null || days === null) return;
  const operation = {
    type: "admin_create_invite",
    seats,
    hours: days * 24,
    label: invites.memo.trim(),
  } as const;
  void changeList<{ code?: unknown }>(invites, CREATE, operation, ({ data }) => {
    if (typeof data?.code !== "string" || !data.code)
      throw new Error("発行した招待コードを受け取れませんでした。");
    Object.assign(invites, { code: data.code, copyMessage: "", memo: "" });
  });
}

async function revoke({ id, label }: Invite, press: Event): Promise<void> {
  const sameVisit = watchVisit();
  const left = leftRow(press.currentTarget as Element, PANEL);
  const question = `招待コード「${label || "メモなし"}」を取り消しますか？ まだ使われていない席が使えなくなります（登録済みの人はそのまま使えます）。`;
  if (!(await askToConfirm(question, "取り消す")) || !sameVisit()) return;
  const { invites } = admin;
  if (await changeList(invites, `community_admin_revoke_${id}`, { type: "admin_revoke_invite", id }))
    handFocusOnceRead(invites, left);
}

async function writeToClipboard(text: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}

async function copyCode(): Promise<void> {
  const sameVisit = watchVisit();
  const { code } = admin.invites;
  const copied = await writeToClipboard(code);
  if (!sameVisit() || admin.invites.code !== code) return;
  admin.invites.copyMessage = copied
    ? "招待コードをコピーしました。"
    : "コピーできませんでした。コードを選んで Ctrl+C でコピーしてください。";
  redraw();
  if (copied) return;
  const field = document.getElementById("invite-code") as HTMLInputElement;
  field.focus();
  field.select();
}

function issueForm(): TemplateResult {
  const { invites } = admin;
  return form(
    { className: "field-row invite-form", disabled: isAdminBusy(), submit: issue },
    html`${numberField({
      label: "席の数",
      name: "seats",
      value: invites.seats,
      range: SEAT_RANGE,
      change: (seats) => (invites.seats = seats),
    })}
    ${numberField({
      label: "期限（日）",
      name: "days",
      value: invites.days,
      range: DAY_RANGE,
      suggestions: [1, 3, 7, 30],
      change: (days) => (invites.days = days),
    })}
    ${memoField(invites)}`,
    submitButton(isPending(CREATE) ? "発行中…" : "発行する", { refused: isAdminBusy() }),
  );
}

function issuedCode(): TemplateResult {
  const { code, copyMessage } = admin.invites;
  return html`<div class="callout">
    <label for="invite-code">
      <strong>発行した招待コード</strong
      ><span class="hint">（この画面を離れると二度と表示できません。今コピーして渡してください）</span>
    </label>
    <div class="field-row">
      <input id="invite-code" readonly .value=${code} />
      <button type="button" class="button" @click=${copyCode}>コピー</button>
    </div>
    <p class="hint" role="status" ?hidden=${!copyMessage}>${copyMessage}</p>
  </div>`;
}

function inviteFacts(invite: Invite): string {
  return [
    `使用済み ${invite.used} 人`,
    ...(invite.status === "active" ? [`残り ${Math.max(0, invite.max_uses - invite.used)} 席`] : []),
    `期限 ${shortLocalTime(invite.expires_at)}`,
    `発行 ${shortLocalTime(invite.created_at)}`,
  ].join(" · ");
}

function inviteRow(invite: Invite): TemplateResult {
  const { status } = invite;
  return html`<li data-row-key=${invite.id}>
    <div>
      <strong>${invite.label || NO_MEMO}</strong>
      <span class="chip ${status === "active" ? "positive" : ""}"
        >${ownEntry(INVITE_STATUS, status) ?? status}</span
      >
      <p class="hint">${inviteFacts(invite)}</p>
      ${invite.users.map(
        ({ name, email, joined_at }) =>
          html`<p class="invite-user">${`${name}（${email}）· ${shortLocalTime(joined_at)}`}</p>`,
      )}
    </div>
    ${status === "active" || status === "used_up" ? removeButton("取り消す", (press) => revoke(invite, press)) : nothing}
  </li>`;
}

export function invitePanel(): TemplateResult {
  const { actionError, code, list } = admin.invites;
  return panel(
    { title: "招待コード", className: "invites" },
    html`${errorNote(actionError)} ${issueForm()} ${code ? issuedCode() : nothing}
    ${listView(list, inviteRow, "まだ招待コードはありません。")} ${reloadButton(loadInvites)}`,
  );
}
