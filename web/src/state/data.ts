import type { Clip as SnapshotClip, DashboardSnapshot, Match as SnapshotMatch } from "../api/snapshot";
import { matchDate } from "../format/dates";
import { sideLabel } from "../format/match";
import { groupBy } from "../stats/groups";

export type Match = SnapshotMatch & {
  /** The act's id, or "?". */
  season: string;
  /** The start time as it is shown. */
  date: string;
};

export type Clip = SnapshotClip & {
  /** "R5 · 攻撃", or empty. */
  round: string;
};

function listOf<Item>(value: Item[] | undefined): Item[] {
  return Array.isArray(value) ? value : [];
}

function roundLabel(clip: SnapshotClip): string {
  if (!clip.roundNum) return "";
  return clip.side ? `R${clip.roundNum} · ${sideLabel(clip.side)}` : `R${clip.roundNum}`;
}

/** Imported clips can share one key. The first keeps it, since favourites are stored under it. */
function labelClips(clips: SnapshotClip[]): Clip[] {
  const seen = new Set<string>();
  return clips.map((clip) => {
    const id = seen.has(clip.id) ? `${clip.id}:${clip.video}` : clip.id;
    seen.add(id);
    return { ...clip, id, round: roundLabel(clip) };
  });
}

export function indexSnapshot(snapshot: Partial<DashboardSnapshot>) {
  const seasons = listOf(snapshot.seasons);
  const rankHistory = Array.isArray(snapshot.rank?.points)
    ? snapshot.rank
    : { points: [], checkedAt: null, triedAt: null };
  const matches = listOf(snapshot.matches).map((match): Match => ({
    ...match,
    season: match.season || "?",
    date: matchDate(match.fullDate),
  }));
  const clips = labelClips(listOf(snapshot.clips));
  return {
    /** Newest first. */
    matches,
    matchById: new Map(matches.map((match) => [match.id, match])),
    clips,
    clipById: new Map(clips.map((clip) => [clip.id, clip])),
    clipsByMatch: groupBy(clips, (clip) => clip.match),
    seasons,
    seasonById: new Map(seasons.map((season) => [season.id, season])),
    rankHistory,
    rankPointByMatch: new Map(rankHistory.points.map((point) => [point.match, point])),
  };
}

/** The library of the signed-in account. Each accepted snapshot replaces the tables as a whole. */
export const data = { ready: false, failed: false, ...indexSnapshot({}) };
