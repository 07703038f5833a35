import { scoreText } from "../format/match";
import type { ApiSummary, RecordingEntry } from "./recording-entry";

export interface ResultBadge {
  text: string;
  tone: "win" | "loss" | "";
}

function onlineOutcome({ won, score }: ApiSummary = {}): string | null {
  // The online data only says whether the team won, so a draw shows in the score alone.
  if (typeof score?.[0] === "number" && score[0] === score[1]) return "draw";
  if (won == null) return null;
  return won ? "win" : "lose";
}

function scoreSuffix({ result, api_summary }: RecordingEntry): string {
  const score =
    result?.ally != null && result.enemy != null ? [result.ally, result.enemy] : api_summary?.score;
  return score ? ` ${scoreText(score, "-")}` : "";
}

/** The banner read from the video holds over the online data. */
export function resultBadge(entry: RecordingEntry): ResultBadge | null {
  const outcome = entry.result?.outcome || onlineOutcome(entry.api_summary);
  const score = scoreSuffix(entry);
  if (outcome === "win") return { text: `勝利${score}`, tone: "win" };
  if (outcome === "lose") return { text: `敗北${score}`, tone: "loss" };
  return outcome ? { text: `引き分け${score}`, tone: "" } : null;
}
