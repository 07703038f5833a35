import { sendCommunityAction } from "../api/desktop";
import { errorText } from "../api/http";
import type { Match } from "../state/data";
import { redraw, sessionEnded } from "../state/signals";
import { readAiAnswer, type AiResult } from "./ai-result";
import { isCurrentGeneration, isPlaying, reviewingAccount } from "./permissions";

export interface AiJob {
  matchId: string;
  generation: number;
  loading: boolean;
  request: AbortController;
  /** "processing" while the service is still writing it; asking again fetches it. */
  result?: AiResult | "processing";
  error?: string;
}

let job: AiJob | null = null;

// Every account change ends the session, so a job that is still this one belongs to the present account.
sessionEnded.on(() => {
  job?.request.abort();
  job = null;
});

export function aiJobOf(match: Match): AiJob | null {
  return job?.matchId === match.id && isCurrentGeneration(job.generation) ? job : null;
}

export function mayStartAiReview(match: Match): boolean {
  return Boolean(reviewingAccount(match)?.age_confirmed) && !job?.loading && !isPlaying();
}

export async function runAiReview(match: Match): Promise<void> {
  if (!mayStartAiReview(match)) return;
  const { generation } = reviewingAccount(match)!;
  const request = new AbortController();
  const started: AiJob = (job = { matchId: match.id, generation, loading: true, request });
  redraw();
  try {
    const answer = await sendCommunityAction(
      generation,
      { type: "review_match", match_id: match.id },
      request.signal,
    );
    started.result = readAiAnswer(answer.data);
  } catch (error) {
    started.error = errorText(error);
  }
  started.loading = false;
  if (started === job) redraw();
}
