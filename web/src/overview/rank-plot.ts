import type { RankPoint } from "../api/snapshot";
import { sumOf } from "../stats/measures";

export const RANK_CANVAS = { width: 520, height: 172, left: 46, right: 506, top: 16, bottom: 152 };

const DAY_MS = 24 * 60 * 60 * 1000;
const ELO_PER_TIER = 100;
const RANGE_MARGIN = 8;
const RANGE_STEP = 25;

export interface TierLine {
  y: number;
  /** The rank that begins at this line, when the history has seen it. */
  rank: string | null;
  /** Set when the line is an end of the range and no boundary between ranks. */
  rr: number | null;
}

export interface RankPlot {
  /** Oldest first. */
  points: { x: number; y: number; point: RankPoint }[];
  tiers: TierLine[];
  change: number;
}

/** Plots `elo`, which runs on across ranks, so that a promotion does not turn the line down. */
export function plotRank(history: RankPoint[], days: number, now: number): RankPlot | null {
  const shown = history.filter((point) => Date.parse(point.date) >= now - days * DAY_MS).reverse();
  if (shown.length === 0) return null;

  const { left, right, top, bottom } = RANK_CANVAS;
  const elos = shown.map((point) => point.elo);
  const low = Math.floor((Math.min(...elos) - RANGE_MARGIN) / RANGE_STEP) * RANGE_STEP;
  const high = Math.ceil((Math.max(...elos) + RANGE_MARGIN) / RANGE_STEP) * RANGE_STEP;
  const xOf = (index: number) =>
    left + (right - left) * (shown.length > 1 ? index / (shown.length - 1) : 0.5);
  const yOf = (elo: number) => bottom - ((bottom - top) * (elo - low)) / (high - low);

  return {
    points: shown.map((point, index) => ({ x: xOf(index), y: yOf(point.elo), point })),
    tiers: tierLevels(low, high).map((elo) => ({ y: yOf(elo), ...tierLabel(history, elo) })),
    change: sumOf(shown, (point) => point.change) ?? 0,
  };
}

function tierLevels(low: number, high: number): number[] {
  const levels = [];
  for (let elo = Math.ceil(low / ELO_PER_TIER) * ELO_PER_TIER; elo <= high; elo += ELO_PER_TIER)
    levels.push(elo);
  return levels.length > 0 ? levels : [low, high];
}

function tierLabel(history: RankPoint[], elo: number): Omit<TierLine, "y"> {
  if (elo % ELO_PER_TIER !== 0) return { rank: null, rr: elo % ELO_PER_TIER };
  const seen = history.find((point) => point.rank && elo <= point.elo && point.elo < elo + ELO_PER_TIER);
  return { rank: seen?.rank ?? null, rr: null };
}
