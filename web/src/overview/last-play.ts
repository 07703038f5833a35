import { byId, byNewest, clipsOfMatch, isHighlight } from "../clips/clip-rules";
import { data, type Clip, type Match } from "../state/data";
import { playedDays, type PlayedDay } from "../stats/play-days";

/** Matches that only the community service knows have nothing to watch, so they make no play day. */
export function lastPlayDay(): PlayedDay<Match> | undefined {
  const [day] = playedDays(data.matches.filter((match) => !match.stored));
  return day;
}

/** The highlights of the last play day. */
export function shelf(): Clip[] {
  return (lastPlayDay()?.matches ?? [])
    .flatMap((match) => clipsOfMatch(match.id))
    .filter(isHighlight)
    .sort((a, b) => byNewest(a, b) || byId(a, b));
}

export function featuredClip(clips: Clip[]): Clip | undefined {
  return clips
    .filter((clip) => clip.kind !== "reel")
    .sort((a, b) => (b.kills ?? 0) - (a.kills ?? 0) || Number(!a.clutch) - Number(!b.clutch))[0];
}
