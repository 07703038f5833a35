import type { Match } from "../api/snapshot";

/** Stands for every mode, and for every act. */
export const ALL = "all";
export const COMPETITIVE = "コンペティティブ";

const MODES_WITHOUT_ROUNDS = ["チームデスマッチ", "デスマッチ"];

/** A selection of all modes counts as round-based. */
export function isRoundBased(mode: string): boolean {
  return !MODES_WITHOUT_ROUNDS.includes(mode);
}

export function includesCompetitive(mode: string): boolean {
  return mode === ALL || mode === COMPETITIVE;
}

export function modeLabel(mode: string): string {
  return mode === ALL ? "すべてのモード" : mode;
}

export function matchesOfMode<M extends Match>(matches: M[], mode: string): M[] {
  return mode === ALL ? matches : matches.filter((match) => match.mode === mode);
}

/** Competitive first, then the most played. */
export function countModes(matches: Match[]): { mode: string; count: number }[] {
  const counts = new Map<string, number>();
  for (const { mode } of matches) counts.set(mode, (counts.get(mode) ?? 0) + 1);
  return [...counts]
    .map(([mode, count]) => ({ mode, count }))
    .sort((a, b) => Number(b.mode === COMPETITIVE) - Number(a.mode === COMPETITIVE) || b.count - a.count);
}

/** The user's choice holds for as long as it can be shown. */
export function settleMode(matches: Match[], chosen: string | null): string {
  const modes = countModes(matches).map(({ mode }) => mode);
  if (chosen !== null && (chosen === ALL || modes.includes(chosen))) return chosen;
  return modes[0] ?? ALL;
}
