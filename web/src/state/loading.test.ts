import { expect, test, vi } from "vitest";
import { freshPage, heldAnswer, refusal, sampleStatus, until } from "./fake-server";

const SNAPSHOT = "GET /api/dashboard";
const snapshotOf = (...ids: string[]) => ({ matches: ids.map((id) => ({ id })) });

test("indexes a snapshot, giving every clip an id of its own", async () => {
  const { server, loadData, data } = await freshPage();
  server.answers[SNAPSHOT] = {
    matches: [{ id: "m", season: null, fullDate: "" }],
    clips: [
      { id: "k", match: "m", video: "/a", roundNum: 5, side: "attack" },
      { id: "k", match: "m", video: "/b", roundNum: 6 },
      { id: "reel", match: "n", video: "/c" },
    ],
    rank: {},
  };
  await loadData();
  expect(data.matchById.get("m")).toMatchObject({ season: "?", date: "日時不明" });
  expect(data.clips.map(({ id, round }) => [id, round])).toEqual([
    ["k", "R5 · 攻撃"],
    ["k:/b", "R6"],
    ["reel", ""],
  ]);
  expect(data.clipsByMatch.get("m")).toHaveLength(2);
  expect(data.rankHistory.points).toEqual([]);
});

test.each([
  ["a failed answer, logged as an error", SNAPSHOT, refusal(500), "error"],
  // As while the application restarts: the desktop poll's silence tells the user.
  ["an application out of reach, only noted", "GET /api/auth/status", new Error("refused"), "warn"],
] as const)("an unchanged refresh draws nothing, nor does %s", async (_, path, answer, level) => {
  const { server, loadData, refreshData, redrawRequested, data } = await freshPage();
  server.answers[SNAPSHOT] = snapshotOf("a");
  await loadData();
  const redraws = vi.fn();
  redrawRequested.on(redraws);
  await refreshData();
  server.answers[path] = answer;
  const logged = { error: vi.spyOn(console, "error"), warn: vi.spyOn(console, "warn") };
  for (const spy of Object.values(logged)) spy.mockImplementation(() => {});
  await refreshData();
  expect(logged[level]).toHaveBeenCalledTimes(1);
  expect(logged[level === "error" ? "warn" : "error"]).not.toHaveBeenCalled();
  for (const spy of Object.values(logged)) spy.mockRestore();
  expect(redraws).not.toHaveBeenCalled();
  expect(data.matches).toHaveLength(1);
});

test("requests during a refresh make exactly one more", async () => {
  const { server, loadData, refreshData } = await freshPage();
  await loadData();
  await Promise.all([refreshData(), refreshData(), refreshData()]);
  expect(server.sent(SNAPSHOT)).toHaveLength(3);
});

test("a refresh asked for during another settles only once the data read after the ask is in", async () => {
  const { server, loadData, refreshData, data } = await freshPage();
  server.answers[SNAPSHOT] = snapshotOf("first");
  await loadData();
  const held = heldAnswer();
  server.answers[SNAPSHOT] = held.answer;
  const running = refreshData();
  await until(() => server.sent(SNAPSHOT).length === 2);
  server.answers[SNAPSHOT] = snapshotOf("after the ask");
  const asked = refreshData().then(() => [...data.matchById.keys()]);
  held.release(snapshotOf("before the ask"));
  expect(await asked).toEqual(["after the ask"]);
  await running;
  expect(server.sent(SNAPSHOT)).toHaveLength(3);
});

test("a new generation drops all of the former account before loading the next", async () => {
  const { server, loadData, refreshData, data, preferences } = await freshPage();
  server.answers[SNAPSHOT] = snapshotOf("former");
  server.answers["GET /api/prefs"] = { favorite: ["clip"], theme: "light", season_id: "act" };
  await loadData();
  const next = heldAnswer();
  server.answers["GET /api/auth/status"] = sampleStatus({ generation: 2, state: "logged_out" });
  server.answers[SNAPSHOT] = next.answer;
  await refreshData();
  expect(data).toMatchObject({ ready: false, matches: [] });
  expect(preferences).toMatchObject({ favorite: new Set(), theme: "dark", season: null, loaded: false });
  next.release(snapshotOf("next"));
  await until(() => data.ready);
  expect([...data.matchById.keys()]).toEqual(["next"]);
});

test("a snapshot that arrives after an account change is dropped", async () => {
  const { server, loadData, scopeConflict, data } = await freshPage();
  const late = heldAnswer();
  server.answers[SNAPSHOT] = late.answer;
  const formerLoad = loadData();
  await until(() => server.sent(SNAPSHOT).length === 1);
  server.answers[SNAPSHOT] = snapshotOf("next");
  scopeConflict.emit();
  await until(() => data.ready);
  late.release(snapshotOf("former"));
  await formerLoad;
  expect([...data.matchById.keys()]).toEqual(["next"]);
});

test("a conflict in the first load starts again, and any other failure is shown", async () => {
  const { server, loadData, data } = await freshPage();
  server.answers[SNAPSHOT] = refusal(409);
  await loadData();
  expect(data.failed).toBe(false);
  server.answers[SNAPSHOT] = refusal(500);
  await until(() => data.failed);
  expect(server.sent(SNAPSHOT)).toHaveLength(2);
});
