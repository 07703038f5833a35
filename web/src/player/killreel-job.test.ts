import { afterEach, expect, test, vi } from "vitest";
import { DATA_CHANGED_EVENT, REEL_STATUS_EVENT } from "./api";
import { createKillreel, reelJob, takeUpRunningJob } from "./killreel-job";

const ok = (body: object) => Response.json(body);
const started = () => ok({ started: true });
const offline = null;

/** Runs a job against scripted answers and returns everything that it announced. */
async function runJob(answers: (Response | null)[], start = () => createKillreel("rec")) {
  const announced: string[] = [];
  const page = new EventTarget();
  page.addEventListener(REEL_STATUS_EVENT, () => announced.push(reelJob()!.msg));
  page.addEventListener(DATA_CHANGED_EVENT, () => announced.push("data changed"));
  vi.useFakeTimers();
  vi.stubGlobal("window", page);
  vi.stubGlobal("fetch", async () => answers.shift() ?? Promise.reject(new TypeError("Failed to fetch")));
  const outcome = start().catch((error: Error) => error.message);
  await vi.runAllTimersAsync();
  return { failure: await outcome, announced };
}

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

test("a job reports its progress and survives two missed polls in a row, again and again", async () => {
  const running = ok({ running: true, match_id: "rec", progress: 0.416 });
  const result = await runJob([started(), offline, offline, running, offline, offline, ok({ done: true })]);
  expect(result).toEqual({ announced: ["作成を始めています…", "作成中… 42%", "", "data changed"] });
  expect(reelJob()).toEqual({ matchId: "rec", msg: "", making: false });
});

test.each([
  ["準備中です", [Response.json({ error: "準備中です" }, { status: 400 })]],
  ["作れませんでした（500）", [new Response("<html>", { status: 500 })]],
  ["Kivra に接続できませんでした", [started(), offline, offline, offline, ok({ done: true })]],
  ["別の試合の作成状況に切り替わりました。", [started(), ok({ done: true, match_id: "other" })]],
  ["空きがありません", [started(), ok({ error: "空きがありません" })]],
  ["作れませんでした", [started(), ok({})]],
])("a job fails with %s", async (message, answers) => {
  expect(await runJob(answers)).toEqual({ failure: message, announced: ["作成を始めています…", message] });
  expect(reelJob()?.making).toBe(false);
});

test.each([
  [
    "a running job is followed to its end",
    [
      ok({ running: true, match_id: "rec", progress: 0.416 }),
      ok({ running: true, match_id: "rec" }),
      ok({ done: true }),
    ],
    ["作成中… 42%", "作成中… 0%", "", "data changed"],
  ],
  ["no job leaves the page as it was", [ok({ running: false, match_id: null })], []],
  ["an application out of reach too", [offline], []],
])("a page that opens takes up the application's job: %s", async (_, answers, announced) => {
  expect(await runJob(answers, takeUpRunningJob)).toEqual({ announced });
});
