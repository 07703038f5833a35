import { get, post } from "../api/http";
import { DATA_CHANGED_EVENT, REEL_STATUS_EVENT, type ReelJob } from "./api";

const POLL_MS = 1000;
const MAX_MISSED_POLLS = 3;
const FAILED = "作れませんでした";

interface JobAnswer {
  running?: boolean;
  match_id?: string | null;
  progress?: number | null;
  done?: boolean;
  error?: string | null;
}

// One job per page. It outlives the player that started it.
let job: ReelJob | null = null;

export const reelJob = () => job;

const progressText = (progress: number) => `作成中… ${Math.round(progress * 100)}%`;

export function createKillreel(matchId: string): Promise<void> {
  return runJob(matchId, "作成を始めています…", () => answerTo(post("/api/killreel", { match_id: matchId })));
}

/**
 * Takes up the job that runs in the application when the page is opened or reloaded, so that the page
 * shows it as the one that started it does.
 */
export async function takeUpRunningJob(): Promise<void> {
  const status = await answerTo(get("/api/killreel/status")).catch(() => null);
  if (job?.making || !status?.running || !status.match_id) return;
  await runJob(status.match_id, progressText(status.progress ?? 0), async () => {}).catch(() => {});
}

async function runJob(matchId: string, first: string, start: () => Promise<unknown>): Promise<void> {
  const report = (msg: string, making: boolean) => {
    job = { matchId, msg, making };
    window.dispatchEvent(new Event(REEL_STATUS_EVENT));
  };
  report(first, true);
  try {
    await start();
    await followToEnd(matchId, (progress) => report(progressText(progress), true));
  } catch (error) {
    report((error as Error).message || FAILED, false);
    throw error;
  }
  report("", false);
  window.dispatchEvent(new Event(DATA_CHANGED_EVENT));
}

async function followToEnd(matchId: string, onProgress: (progress: number) => void): Promise<void> {
  for (;;) {
    const status = await nextStatus();
    if (status.match_id && status.match_id !== matchId)
      throw new Error("別の試合の作成状況に切り替わりました。");
    if (status.running) onProgress(status.progress ?? 0);
    else if (status.done) return;
    else throw new Error(status.error || FAILED);
  }
}

async function nextStatus(): Promise<JobAnswer> {
  for (let attempt = 1; ; attempt++) {
    await new Promise((resolve) => setTimeout(resolve, POLL_MS));
    try {
      return await answerTo(get("/api/killreel/status"));
    } catch (error) {
      if (attempt === MAX_MISSED_POLLS) throw error;
    }
  }
}

async function answerTo(request: Promise<Response>): Promise<JobAnswer> {
  const response = await request.catch(() => {
    throw new Error("Kivra に接続できませんでした");
  });
  const answer: JobAnswer = (await response.json().catch(() => null)) ?? {};
  if (!response.ok) throw new Error(answer.error || `${FAILED}（${response.status}）`);
  return answer;
}
