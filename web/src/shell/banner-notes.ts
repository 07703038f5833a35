import type { AccountView, AuthStatus } from "../api/account";
import type { DesktopState, UpdateStatus } from "../api/desktop";
import type { ActionId } from "./action-buttons";
import { AWAITING_BROWSER, communityStatus } from "./status-texts";

export interface BannerNote {
  kind: "info" | "warn";
  title?: string;
  text: string;
  action?: "open_settings" | { id: ActionId; label: string; disabled?: boolean };
}

function updateNotes({ available, installing }: UpdateStatus): BannerNote[] {
  if (!available) return [];
  return [
    {
      kind: "info",
      title: `新しい版（${available}）があります`,
      text: "VALORANT を閉じているときに更新できます。更新するとアプリが起動し直します。",
      action: {
        id: "install_update",
        label: installing ? "更新しています…" : "更新する",
        disabled: installing,
      },
    },
  ];
}

function accountNotes(account: AccountView, loginPending: boolean): BannerNote[] {
  const { state } = account;
  const text = communityStatus(account);
  if (state === "logging_in" || loginPending) {
    return [{ kind: "info", text: AWAITING_BROWSER, action: { id: "cancel_login", label: "やめる" } }];
  }
  if (state === "no_riot_ids" || (state === "offline_grace" && account.riot_ids.length === 0)) {
    return [{ kind: "info", text: "Riot ID を登録してください。", action: "open_settings" }];
  }
  if (state === "offline_grace") {
    return [{ kind: "info", text, action: { id: "community_retry", label: "接続を再確認" } }];
  }
  if (state !== "online_verified" && account.can_login) {
    return [{ kind: "warn", text, action: { id: "login", label: "Google でログイン" } }];
  }
  return account.problem ? [{ kind: "warn", text: account.problem, action: "open_settings" }] : [];
}

function signInNotes({ state }: AuthStatus, loginPending: boolean): BannerNote[] {
  if (loginPending) {
    return [
      {
        kind: "info",
        title: "ログインを待っています",
        text: "ブラウザーで Riot のログインを完了してください。",
      },
    ];
  }
  if (state === "session_expired") {
    return [{ kind: "warn", title: "ログインの期限が切れました", text: "もう一度ログインしてください。" }];
  }
  if (state === "offline_grace") {
    return [{ kind: "info", title: "通信できません", text: "確認済みの録画を表示しています。" }];
  }
  return [];
}

function verificationNotes(auth: AuthStatus): BannerNote[] {
  const counted = (subject: string, count: number, text: string): BannerNote[] =>
    count > 0 ? [{ kind: "info", title: `${subject}が ${count} 件あります`, text }] : [];
  return [
    ...counted(
      "確認待ちの録画",
      auth.pending_count,
      "VALORANT を閉じているときに、自分の試合の録画かを確かめてから表示します。",
    ),
    ...counted(
      "自分の視点か確かめられなかった録画",
      auth.insufficient_pov_count,
      "キルもデスもない試合などです。録画フォルダには残っています。",
    ),
    ...counted("試合が見つからない録画", auth.not_found_count, "録画フォルダには残っています。"),
  ];
}

export function bannerNotes(facts: {
  auth: AuthStatus;
  state: DesktopState | null;
  message: string;
  loginPending: boolean;
}): BannerNote[] {
  const { auth, state, message, loginPending } = facts;
  const warnings = [message, state?.recording.storage?.warning].flatMap((text): BannerNote[] =>
    text ? [{ kind: "warn", text }] : [],
  );
  return state
    ? [...warnings, ...updateNotes(state.update), ...accountNotes(state.account, loginPending)]
    : [...warnings, ...signInNotes(auth, loginPending), ...verificationNotes(auth)];
}
