// The band chooses which matches are counted, on every screen: a mode, an act and how many of the newest.
import { data, type Match } from "../state/data";
import { preferences, savePreferences } from "../state/preferences";
import { accountReset, redraw, Signal, snapshotAccepted } from "../state/signals";
import { actName, currentAct, matchesOfAct } from "./acts";
import { ALL, includesCompetitive, isRoundBased, matchesOfMode, settleMode } from "./modes";

export const WHOLE_PERIOD = 0;

const band = { mode: ALL, modeChosen: false, period: WHOLE_PERIOD };

export const bandChanged = new Signal();

export interface Selection {
  mode: string;
  roundBased: boolean;
  act: string;
  actName: string;
  period: number;
  /** The mode's matches in every act; like the two below, newest first. */
  modeMatches: Match[];
  actMatches: Match[];
  /** The act's matches cut to the period. */
  counted: Match[];
}

export function selection(): Selection {
  const { mode, period } = band;
  const act = preferences.season ?? ALL;
  const modeMatches = matchesOfMode(data.matches, mode);
  const actMatches = matchesOfAct(modeMatches, act);
  return {
    mode,
    roundBased: isRoundBased(mode),
    act,
    actName: actName(data.seasons, act),
    period,
    modeMatches,
    actMatches,
    counted: period === WHOLE_PERIOD ? actMatches : actMatches.slice(0, period),
  };
}

export function runningAct(): string {
  return currentAct(data.seasons, data.matches, Date.now());
}

/** `rr` is known only for the rank that the user holds now. */
export function selectedRank({ act, mode, counted }: Selection): { name: string; rr: number | null } | null {
  const newest = data.rankHistory.points[0];
  if (newest?.rank && act === runningAct() && includesCompetitive(mode))
    return { name: newest.rank, rr: newest.rr };
  const name = lastRank(counted);
  return name ? { name, rr: null } : null;
}

export function lastRank(matches: Match[]): string | undefined {
  return matches.find((match) => match.rank)?.rank ?? undefined;
}

function announceChange(): void {
  bandChanged.emit();
  redraw();
}

export function pickMode(mode: string): void {
  Object.assign(band, { mode, modeChosen: true });
  announceChange();
}

export function pickAct(act: string): void {
  preferences.season = act;
  preferences.seasonFollow = act === runningAct();
  void savePreferences();
  announceChange();
}

export function pickPeriod(period: number): void {
  band.period = period;
  announceChange();
}

snapshotAccepted.on(() => {
  const mode = settleMode(data.matches, band.modeChosen ? band.mode : null);
  band.modeChosen &&= mode === band.mode;
  band.mode = mode;
  if (preferences.seasonFollow || preferences.season === null) preferences.season = runningAct();
});

accountReset.on(() => Object.assign(band, { mode: ALL, modeChosen: false }));
