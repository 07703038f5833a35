import { html, nothing, type TemplateResult } from "lit-html";
import type { AccountView } from "../api/account";
import { actionButton } from "../shell/action-buttons";
import { communityStatus } from "../shell/status-texts";
import { isCommunityBusy, isPending, runAction } from "../state/actions";
import { desktop } from "../state/desktop";
import { busyState } from "../ui/busy";
import { askInDialog } from "../ui/dialogs";
import { savedNote } from "../ui/forms";
import { icon } from "../ui/icons";
import { panel, statusNote } from "../ui/panels";
import { riotIdPanel } from "./riot-id-panel";

function isSignedIn({ state }: AccountView): boolean {
  return state === "online_verified" || state === "offline_grace" || state === "no_riot_ids";
}

/** Signing in and out replaces the pressed button by the next one, which takes the focus over. */
const SIGN_IN = "sign-in";

function signInActions(account: AccountView) {
  if (account.state === "logging_in" || isPending("login"))
    return actionButton("cancel_login", "やめる", { focusKey: SIGN_IN });
  if (isSignedIn(account)) {
    return html`${actionButton("community_logout", "ログアウト", {
      disabled: isCommunityBusy(),
      focusKey: SIGN_IN,
    })}
    ${account.state === "offline_grace" ? actionButton("community_retry", "接続を再確認") : nothing}`;
  }
  if (!account.can_login) return nothing;
  return html`${actionButton("login", "Google でログイン", { primary: true, focusKey: SIGN_IN })}
    <p class="hint">
      登録するには、管理者にメールアドレスを追加してもらうか、招待コードを入力してください。
    </p>`;
}

function accountPanel(account: AccountView): TemplateResult {
  const { user_name, email, display_name, problem } = account;
  return panel(
    { title: "Kivra アカウント" },
    html`<div class="account-identity icon-badge">
        ${icon("user")}
        <div>
          <strong role="status">${communityStatus(account)}</strong>
          <p class="muted">${[user_name, email].filter(Boolean).join(" · ")}</p>
        </div>
      </div>
      ${display_name ? html`<p><span class="muted">選んでいる Riot ID</span> <strong>${display_name}</strong></p>` : nothing}
      ${problem && problem !== desktop.message ? statusNote("warn", problem) : nothing}
      <div class="toolbar">${signInActions(account)}</div>`,
  );
}

function agePanel(account: AccountView): TemplateResult {
  const disabled = account.state === "offline_grace" || isCommunityBusy();
  return panel(
    { title: "AI レビュー" },
    account.age_confirmed
      ? savedNote("18 歳以上の確認済み")
      : html`<p class="muted">AI レビューを使うには、18 歳以上であることを確認してください。</p>
          <div class="toolbar">
            ${actionButton("community_confirm_age", "私は 18 歳以上です", { disabled })}
          </div>`,
  );
}

/** Carries the generation that the question was asked for, so it can never delete another account. */
async function deleteAccount({ generation }: AccountView): Promise<void> {
  const fields = await askInDialog(
    "community-delete",
    html`<h2 id="community-delete-title">退会しますか？</h2>
      <p class="muted">
        利用者情報と登録した Riot ID が削除されます。共有した試合の中には名前と成績が残ります。
      </p>
      <label class="check">
        <input type="checkbox" name="delete_local_cache" checked />
        この PC の確認結果・試合データ・お気に入りも削除する（録画ファイルは残ります）
      </label>`,
    { value: "delete", label: "退会する" },
  );
  if (!fields) return;
  const operation = { type: "delete_account", delete_local_cache: fields.has("delete_local_cache") } as const;
  await runAction("community_delete", { action: "community", generation, operation });
}

function leavePanel(account: AccountView): TemplateResult {
  const button = html`<button
    type="button"
    class="button danger"
    aria-disabled=${busyState(isCommunityBusy())}
    @click=${() => deleteAccount(account)}
  >
    退会
  </button>`;
  return panel({ title: "退会" }, html`<div class="toolbar">${button}</div>`);
}

export function accountPanels(account: AccountView): TemplateResult {
  if (!isSignedIn(account)) return accountPanel(account);
  return html`<div class="account-panels panel-columns">
    ${accountPanel(account)} ${riotIdPanel(account)} ${agePanel(account)} ${leavePanel(account)}
  </div>`;
}
