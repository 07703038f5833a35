import type { Match } from "../api/snapshot";
import { isKnown } from "../format/numbers";
import { total } from "./measures";
import type { Metric } from "./metrics";

export const TREND_CANVAS = { width: 1000, height: 208, left: 46, right: 984, top: 16, bottom: 180 };

const GRID_LEVELS = 4;
const TICK_INTERVALS = 4;
const RECENT_MATCHES = 5;

export interface TrendPlot<M extends Match = Match> {
  /** Oldest first. */
  points: { x: number; y: number; value: number; match: M }[];
  levels: { y: number; value: number }[];
  ticks: { x: number; label: string }[];
  average: { y: number; value: number };
  recent: { count: number; value: number };
}

/** Null when fewer than two of the matches, given newest first, have the figure. */
export function plotTrend<M extends Match>(
  matches: M[],
  metric: Metric,
  dayOf: (match: M) => string,
): TrendPlot<M> | null {
  const samples = matches.toReversed().flatMap((match) => {
    const value = metric.of(match);
    return isKnown(value) ? [{ match, value }] : [];
  });
  if (samples.length < 2) return null;

  const { left, right, top, bottom } = TREND_CANVAS;
  const values = samples.map((sample) => sample.value);
  const high = Math.max(...values);
  const span = high - Math.min(...values);
  const level = (value: number) => ({
    value,
    y: top + (bottom - top) * (span > 0 ? (high - value) / span : 0.5),
  });
  const points = samples.map(({ match, value }, index) => ({
    match,
    x: left + ((right - left) * index) / (samples.length - 1),
    ...level(value),
  }));
  const recent = values.slice(-RECENT_MATCHES);

  return {
    points,
    levels: Array.from({ length: span > 0 ? GRID_LEVELS : 1 }, (_, index) =>
      level(high - (span * index) / (GRID_LEVELS - 1)),
    ),
    ticks: points
      .filter((_, index) => hasTick(index, points.length))
      .map(({ x, match }) => ({ x, label: dayOf(match) }))
      .filter((tick, index, ticks) => tick.label !== ticks[index - 1]?.label),
    average: level(total(values) / values.length),
    recent: { count: recent.length, value: total(recent) / recent.length },
  };
}

function hasTick(index: number, count: number): boolean {
  const step = Math.max(1, Math.round((count - 1) / TICK_INTERVALS));
  return index % step === 0 || (index === count - 1 && index % step >= step / 2);
}
