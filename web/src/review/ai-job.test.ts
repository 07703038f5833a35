import { afterEach, beforeEach, expect, test, vi } from "vitest";
import type { AuthStatus } from "../api/account";
import type { DesktopState } from "../api/desktop";
import type { Match } from "../state/data";
import { desktop } from "../state/desktop";
import { page } from "../state/page";
import { sessionEnded } from "../state/signals";
import { aiJobOf, runAiReview } from "./ai-job";

const match = { id: "m", roundList: [{ n: 1 }] } as Match;
const summary = { state: "done", review: { schema_version: 1, summary: "講評" } };
const server = vi.fn<typeof fetch>();

beforeEach(() => {
  sessionEnded.emit();
  desktop.pending.clear();
  page.auth = { generation: 4 } as AuthStatus;
  desktop.state = {
    account: { state: "online_verified", generation: 4, review_enabled: true, age_confirmed: true },
    recording: { game_running: false, recording: false },
  } as DesktopState;
  vi.stubGlobal("fetch", server.mockReset());
});

afterEach(() => vi.unstubAllGlobals());

test("a review is asked for once at a time, and again after a refusal or while it is being written", async () => {
  server.mockResolvedValueOnce(Response.json({ error: "上限です" }, { status: 409 }));
  await Promise.all([runAiReview(match), runAiReview(match)]);
  expect(server.mock.calls.map(([, request]) => JSON.parse(request!.body as string))).toEqual([
    { action: "community", generation: 4, operation: { type: "review_match", match_id: "m" } },
  ]);
  expect(aiJobOf(match)).toMatchObject({ loading: false, error: "上限です" });

  server.mockResolvedValueOnce(Response.json({ data: { state: "processing" } }));
  await runAiReview(match);
  expect(aiJobOf(match)?.result).toBe("processing");

  server.mockResolvedValueOnce(Response.json({ data: summary }));
  await runAiReview(match);
  expect(aiJobOf(match)?.result).toEqual({ form: "summary", summary: "講評" });
  expect(aiJobOf({ ...match, id: "another" })).toBeNull();
});

test.each<[string, () => unknown]>([
  ["the session has ended", () => sessionEnded.emit()],
  ["another account has signed in", () => (page.auth!.generation = desktop.state!.account.generation = 5)],
])("an answer is dropped when %s meanwhile", async (_, change) => {
  server.mockResolvedValueOnce(Response.json({ data: summary }));
  const asking = runAiReview(match);
  change();
  await asking;
  expect(aiJobOf(match)).toBeNull();
});

test("the end of the session takes back a review that is under way", async () => {
  server.mockReturnValueOnce(new Promise(() => {}));
  void runAiReview(match);
  const [, request] = server.mock.calls[0]!;
  sessionEnded.emit();
  expect(request!.signal!.aborted).toBe(true);
});

test.each<[string, (state: DesktopState) => unknown]>([
  ["before the age is confirmed", ({ account }) => (account.age_confirmed = false)],
  ["while reviews are switched off", ({ account }) => (account.review_enabled = false)],
  ["while offline", ({ account }) => (account.state = "offline_grace")],
  ["during an account change", ({ account }) => (account.generation = 5)],
  ["while signing out", () => desktop.pending.add("community_logout")],
  ["while the game runs", ({ recording }) => (recording.game_running = true)],
])("nothing is sent %s", async (_, change) => {
  change(desktop.state!);
  await runAiReview(match);
  expect(server).not.toHaveBeenCalled();
});
