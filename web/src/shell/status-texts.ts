import type { AccountView, AuthStatus, SignOutReason } from "../api/account";
import type { DesktopStatus } from "../api/desktop";
import { localTime } from "../format/dates";

export const AWAITING_BROWSER = "ブラウザーでのログインを待っています。";

const EXPIRED = "ログインの期限切れ";

const SIGN_OUT_REASONS: Record<SignOutReason, string> = {
  expired_locally: "有効期限を超過",
  revoked_or_expired_remote: "サーバーでセッションが失効",
  offline_grace_exceeded: "72 時間以上サーバーで確認できなかったため",
};

export function recorderLabel(status: DesktopStatus): string {
  if (status.quitting) return "終了しています…";
  if (status.recording) return "録画中";
  if (status.finishing > 0) return "録画を保存中";
  return status.game_running ? "試合の開始を待っています" : "録画待機中";
}

export function communityStatus(account: AccountView): string {
  switch (account.state) {
    case "session_expired": {
      const reason = account.reason && SIGN_OUT_REASONS[account.reason];
      return reason ? `${EXPIRED}（${reason}）` : EXPIRED;
    }
    case "offline_grace":
      return account.offline_since ? `オフライン（${localTime(account.offline_since)}から）` : "オフライン";
    case "online_verified":
    case "no_riot_ids":
      return "ログイン済み";
    case "logging_in":
      return AWAITING_BROWSER;
    case "account_deleted":
      return "退会済み";
    default:
      return account.can_login || account.problem ? "未ログイン" : "ログインの状態を確認中…";
  }
}

export function accountLabel(auth: AuthStatus | null, account: AccountView | undefined): string {
  if (!auth) return "アカウント";
  if (!account) return auth.display_name || (auth.state === "session_expired" ? EXPIRED : "未ログイン");
  return (
    account.display_name || (account.state === "no_riot_ids" ? "Riot ID 未登録" : communityStatus(account))
  );
}
