import { playDay, type PlayDay } from "../format/dates";
import { sideLabel } from "../format/match";
import { data, type Clip, type Match } from "../state/data";
import { preferences } from "../state/preferences";
import { badgeUrl, mapPicture } from "../ui/art";

/** Asked anew at every step, so that playback follows refreshes, filters and stars. */
export type ClipQueue = () => Clip[];

const compare = <Value>(a: Value, b: Value) => Number(a > b) - Number(a < b);

export function matchOf(clip: Clip): Match | undefined {
  return data.matchById.get(clip.match);
}

export function isFavorite(clip: Clip): boolean {
  return preferences.favorite.has(clip.id);
}

export function isHighlight(clip: Clip): boolean {
  return clip.kind !== "auto" || (clip.kills ?? 0) >= 2 || Boolean(clip.clutch) || isFavorite(clip);
}

/** Files that came from another library are not ours to delete. */
export function isDeletable(clip: Clip): boolean {
  return Boolean(clip.video) && clip.kind !== "medal" && !clip.importedReel;
}

export function byLaterStart(a: Match | undefined, b: Match | undefined): number {
  return compare(b?.fullDate ?? "", a?.fullDate ?? "");
}

/** Later matches first; within a match in the order of play, with its killreel last. */
export function byNewest(a: Clip, b: Clip): number {
  return byLaterStart(matchOf(a), matchOf(b)) || compare(a.sourceTime ?? Infinity, b.sourceTime ?? Infinity);
}

export function byId(a: Clip, b: Clip): number {
  return compare(a.id, b.id);
}

export function clipsOfMatch(matchId: string): Clip[] {
  return (data.clipsByMatch.get(matchId) ?? []).toSorted(byNewest);
}

// Working out a day in another time zone is slow, and every clip of a match asks for the same one.
const playDays = new WeakMap<Match, PlayDay>();

export function matchPlayDay(match: Match | undefined): PlayDay {
  if (!match) return playDay(null);
  const day = playDays.get(match) ?? playDay(match.fullDate);
  playDays.set(match, day);
  return day;
}

export function clipPlayDay(clip: Clip): PlayDay {
  return matchPlayDay(matchOf(clip));
}

export function clipPosterUrl(clip: Clip): string {
  const match = matchOf(clip);
  const ofScene = clip.poster || (clip.kind === "auto" && match?.poster);
  return ofScene || mapPicture(match?.map) || match?.poster || badgeUrl(match?.map);
}

export function sceneTitle(clip: Clip): string {
  if (!clip.roundNum || clip.kind === "reel") return clip.title;
  const situation = clip.clutch ? `${clip.clutch}クラッチ` : clip.side && sideLabel(clip.side);
  return [`R${clip.roundNum}`, situation, clip.kills ? `${clip.kills}キル` : clip.title]
    .filter(Boolean)
    .join(" · ");
}
