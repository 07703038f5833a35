import { expect, test, vi } from "vitest";
import { parseRoute } from "../shell/route";
import { freshPage, refusal, sampleDesktopState } from "../state/fake-server";

const SEND = "POST /api/desktop";

async function openAdminScreen() {
  const { server, page, desktop, loadData, readDesktopState } = await freshPage();
  const screen = await import("./state");
  await readDesktopState();
  await loadData();
  page.route = parseRoute("#admin");
  const load = () =>
    screen.loadList(screen.admin.invites, {
      id: "community_admin_list",
      operation: { type: "admin_list_invites" },
      member: "invites",
      malformed: "malformed",
    });
  const revoke = (id: number, accept?: () => void) =>
    screen.changeList(
      screen.admin.invites,
      `community_admin_revoke_${id}`,
      { type: "admin_revoke_invite", id },
      accept,
    );
  return { server, desktop, readDesktopState, screen, load, revoke };
}

test.each([
  [{ data: { invites: [{ id: 1 }] } }, { status: "loaded", rows: [{ id: 1 }], truncated: false }],
  [{ data: {} }, { status: "failed", error: "malformed" }],
  [refusal(409, "refused"), { status: "failed", error: "refused" }],
])("a list takes its state from the answer", async (answer, list) => {
  const { server, screen, load } = await openAdminScreen();
  server.answers[SEND] = answer;
  await load();
  expect(screen.admin.invites.list).toEqual(list);
});

test("one change runs at a time, and leaves its list to be read again", async () => {
  const { server, screen, load, revoke } = await openAdminScreen();
  await load();
  await Promise.all([revoke(1), revoke(2)]);
  expect(server.sent(SEND).slice(1)).toMatchObject([{ operation: { id: 1 } }]);
  expect(screen.admin.invites.list.status).toBe("idle");
});

test("an answer that arrives after the screen was left is dropped", async () => {
  const { screen, revoke } = await openAdminScreen();
  const accept = vi.fn();
  const change = revoke(1, accept);
  screen.clearAdmin();
  await change;
  expect(accept).not.toHaveBeenCalled();
});

test.each([{ is_admin: false }, { generation: 2 }, { state: "offline_grace" } as const])(
  "the issued code is forgotten when the account becomes %o",
  async (account) => {
    const { server, screen, readDesktopState } = await openAdminScreen();
    screen.admin.invites.code = "secret";
    server.answers["GET /api/desktop"] = sampleDesktopState(account);
    await readDesktopState();
    expect(screen.admin.invites.code).toBe("");
  },
);

test("a refusal forgets the rights when they cannot be checked", async () => {
  const { server, desktop, revoke } = await openAdminScreen();
  server.answers[SEND] = refusal(409, "refused");
  server.answers["GET /api/desktop"] = refusal(500);
  await revoke(1);
  expect(desktop.state).toBeNull();
});
