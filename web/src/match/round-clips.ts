import { clipsOfMatch, isFavorite } from "../clips/clip-rules";
import type { Clip } from "../state/data";

export function clipsOfRound(matchId: string, round: number): Clip[] {
  return clipsOfMatch(matchId).filter(
    (clip) => clip.roundNum === round && clip.video && clip.kind !== "reel",
  );
}

/** A favourite before all others, then the most kills. */
export function bestClip(clips: Clip[]): Clip | undefined {
  return clips.toSorted(
    (a, b) => Number(isFavorite(b)) - Number(isFavorite(a)) || (b.kills ?? 0) - (a.kills ?? 0),
  )[0];
}
