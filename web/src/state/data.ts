import type { RankHistory, RankPoint, Season, Snapshot, SnapshotClip, SnapshotMatch } from "../api/snapshot";
import { matchDate } from "../format/dates";
import { sideLabel } from "../format/match";

export type Match = Omit<SnapshotMatch, "season" | "date"> & {
  /** The act's id, or "?". */
  season: string;
  /** The start time as it is shown. */
  date: string;
};

export type Clip = Omit<SnapshotClip, "round"> & {
  /** "R5 · 攻撃", or empty. */
  round: string;
};

function listOf<Item>(value: Item[] | undefined): Item[] {
  return Array.isArray(value) ? value : [];
}

function roundLabel(clip: SnapshotClip): string {
  if (!clip.roundNumber) return "";
  return clip.side ? `R${clip.roundNumber} · ${sideLabel(clip.side)}` : `R${clip.roundNumber}`;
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

function groupByMatch(clips: Clip[]): Map<string, Clip[]> {
  const groups = new Map<string, Clip[]>();
  for (const clip of clips) {
    const group = groups.get(clip.match);
    if (group) group.push(clip);
    else groups.set(clip.match, [clip]);
  }
  return groups;
}

export function indexSnapshot(snapshot: Partial<Snapshot>) {
  const seasons: Season[] = listOf(snapshot.seasons);
  const rankHistory: RankHistory = Array.isArray(snapshot.rank?.points)
    ? snapshot.rank
    : { points: [], checkedAt: null };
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
    clipsByMatch: groupByMatch(clips),
    seasons,
    seasonById: new Map(seasons.map((season) => [season.id, season])),
    rankHistory,
    rankPointByMatch: new Map(
      rankHistory.points.map((point): [string | null, RankPoint] => [point.match, point]),
    ),
  };
}

/** The library of the signed-in account. Each accepted snapshot replaces the tables as a whole. */
export const data = { ready: false, failed: false, ...indexSnapshot({}) };
