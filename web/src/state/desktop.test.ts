import { expect, test, vi } from "vitest";
import { freshPage, heldAnswer, refusal, sampleDesktopState } from "./fake-server";

const READ = "GET /api/desktop";
const SEND = "POST /api/desktop";

test("a poll redraws only for a change that shows, and refreshes for a new revision", async () => {
  const { server, readDesktopState, redrawRequested, refreshRequested } = await freshPage();
  await readDesktopState();
  const seen: string[] = [];
  redrawRequested.on(() => seen.push("redraw"));
  refreshRequested.on(() => seen.push("refresh"));
  for (const [storage, expected] of [
    [{ free_bytes: 500.004e9 }, []],
    [{ free_bytes: 499.9e9 }, ["redraw"]],
    [{ revision: 2 }, ["redraw", "refresh"]],
  ] as const) {
    server.answers[READ] = sampleDesktopState({}, storage);
    await readDesktopState();
    expect(seen.splice(0)).toEqual(expected);
  }
});

test("a server without a desktop side is asked only once", async () => {
  const { server, readDesktopState, desktop } = await freshPage();
  server.answers[READ] = refusal(404);
  await readDesktopState();
  await readDesktopState();
  expect(desktop).toMatchObject({ unavailable: true, silent: false });
  expect(server.sent(READ)).toHaveLength(1);
});

test("only repeated failures count as a silent server, and the last state stays", async () => {
  const { server, readDesktopState, desktop } = await freshPage();
  const broken = new Error("connection refused");
  const silence = [];
  for (const answer of [sampleDesktopState(), broken, broken, broken, sampleDesktopState()]) {
    server.answers[READ] = answer;
    await readDesktopState();
    silence.push(desktop.silent);
    expect(desktop.state).not.toBeNull();
  }
  expect(silence).toEqual([false, false, false, true, false]);
});

test("a state that was read for a former account is dropped", async () => {
  const { readDesktopState, discardDesktopState, desktop } = await freshPage();
  const reading = readDesktopState();
  discardDesktopState();
  await reading;
  expect(desktop.state).toBeNull();
});

test("a second press sends nothing", async () => {
  const { server, runAction } = await freshPage();
  const press = () => runAction("check_update", { action: "check_update" });
  await Promise.all([press(), press()]);
  expect(server.sent(SEND)).toHaveLength(1);
});

test.each([
  [refusal(409, "録画中です。"), "録画中です。"],
  [new Response(null, { status: 400 }), "操作を完了できませんでした。"],
  [new Error("connection refused"), "操作を完了できませんでした。"],
])("a failed action leaves its message until the next one", async (answer, message) => {
  const { server, readDesktopState, runAction, desktop } = await freshPage();
  await readDesktopState();
  const apply = vi.fn();
  server.answers[SEND] = answer;
  await runAction("check_update", { action: "check_update" }, apply);
  expect(desktop.message).toBe(message);
  expect(apply).not.toHaveBeenCalled();
  server.answers[SEND] = { ok: true };
  await runAction("check_update", { action: "check_update" }, apply);
  expect(desktop.message).toBe("");
  expect(apply).toHaveBeenCalled();
});

test("signing out never shows stale rights, even when the state cannot be read again", async () => {
  const {
    server,
    loadData,
    readDesktopState,
    runCommunityAction,
    mayManageCommunity,
    redrawRequested,
    desktop,
  } = await freshPage();
  await readDesktopState();
  await loadData();
  expect(mayManageCommunity()).toBe(true);
  const rights = new Set<boolean>();
  redrawRequested.on(() => rights.add(mayManageCommunity()));
  const earlier = heldAnswer();
  server.answers[READ] = earlier.answer;
  void readDesktopState();
  server.answers[READ] = refusal(500);
  const signOut = runCommunityAction("community_logout", { type: "logout" });
  earlier.release(sampleDesktopState());
  await signOut;
  expect(server.sent(SEND)).toEqual([{ action: "community", generation: 1, operation: { type: "logout" } }]);
  expect([...rights]).toEqual([false]);
  expect(desktop.state).toBeNull();
});
