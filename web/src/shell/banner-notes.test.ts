import { expect, test } from "vitest";
import type { AccountView } from "../api/account";
import { sampleDesktopState, sampleStatus } from "../state/fake-server";
import { bannerNotes } from "./banner-notes";

const quiet = { auth: sampleStatus(), message: "", loginPending: false };
const riotId = { rid: 1, game_name: "a", tag_line: "b", region: "ap" };

test.each<[Partial<AccountView>, string[]]>([
  [{}, []],
  [{ problem: "problem" }, ["problem"]],
  [{ state: "offline_grace" }, ["Riot ID を登録してください。"]],
  [{ state: "offline_grace", riot_ids: [riotId], problem: "problem" }, ["オフライン"]],
  [{ state: "session_expired", reason: "expired_locally" }, ["ログインの期限切れ（有効期限を超過）"]],
  [{ state: "account_deleted" }, ["退会済み"]],
  [{ state: "logged_out", can_login: false }, []],
])("the account %o makes at most one note", (account, texts) => {
  expect(bannerNotes({ ...quiet, state: sampleDesktopState(account) }).map(({ text }) => text)).toEqual(
    texts,
  );
});

test("errors come first, then the update, then the account", () => {
  const state = sampleDesktopState({ state: "logged_out" }, { warning: "disk" });
  Object.assign(state.update, { available: "1.1.0", installing: true });
  expect(bannerNotes({ ...quiet, state, message: "refused", loginPending: true })).toMatchObject([
    { text: "refused" },
    { text: "disk" },
    { action: { id: "install_update", disabled: true } },
    { action: { id: "cancel_login" } },
  ]);
});

test("without a desktop state the notes come from the sign-in status", () => {
  const auth = sampleStatus({ state: "offline_grace", pending_count: 2 });
  expect(bannerNotes({ ...quiet, auth, state: null }).map(({ title }) => title)).toEqual([
    "通信できません",
    "確認待ちの録画が 2 件あります",
  ]);
});
