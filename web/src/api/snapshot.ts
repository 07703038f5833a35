// The answer of GET /api/dashboard. A value that is not known is null; a member is optional
// where only some kinds of entry carry it. Instants are RFC 3339 texts, durations are seconds.

export interface DashboardSnapshot {
  /** Newest first; entries without a readable date come last. */
  matches: Match[];
  clips: Clip[];
  /** Oldest first. */
  seasons: Season[];
  rank: RankHistory;
}

export interface Season {
  id: string;
  name: string;
  start: string;
  /** Exclusive. */
  end: string;
}

export interface RankHistory {
  checkedAt: string | null;
  triedAt: string | null;
  /** Newest first. */
  points: RankPoint[];
}

export interface RankPoint {
  match: string;
  date: string;
  rank: string | null;
  rr: number;
  change: number | null;
  elo: number;
  season: string | null;
  placement: boolean;
  protected: boolean;
}

export type Side = "attack" | "defense";
export type WonLost = [won: number, lost: number];

export interface Shots {
  head: number;
  body: number;
  leg: number;
}

/**
 * One of three kinds of entry: a detail built from online match data (it has `board`), a summary
 * built from a recording alone, or a row that only the community service keeps (it has `stored`).
 */
export interface Match extends Partial<MatchDetail>, Partial<MatchRecording> {
  /** The match id; for a summary, the recording id. */
  id: string;
  /** The match id of a summary, when its recording knows one. */
  matchId?: string;
  stored?: true;
  /** Empty when the date is not known. */
  fullDate: string;
  length: number | null;
  map: string;
  agent: string;
  mode: string;
  season: string | null;
  score: [won: number | null, lost: number | null];
  won: boolean | null;
  draw: boolean;
  kda: [kills: number | null, deaths: number | null, assists: number | null];
  acs: number | null;
  adr: number | null;
  /** Percent. */
  hs: number | null;
  shots: Shots | null;
  /** Not in summaries. */
  rank?: string | null;
  /** Damage dealt minus damage taken, per round. Not in summaries. */
  dd?: number | null;
  /** Most kills first. Not in stored rows. */
  weapons?: WeaponUse[];
}

/** The members that only online match data supplies. */
export interface MatchDetail {
  /** 0 in modes without rounds. */
  rounds: number;
  /** Percent. */
  kast: number | null;
  fk: number | null;
  fd: number | null;
  teamPlace: number;
  matchPlace: number;
  /** Rounds by number of kills; "5" counts five or more. */
  mk: Record<"2" | "3" | "4" | "5", number> | null;
  sides: [attack: WonLost, defense: WonLost] | null;
  clutches: Clutch[];
  /** Mean loadout value. */
  econ: number | null;
  roundList: Round[];
  /** Highest score first. */
  board: BoardRow[];
  duels: Duel[];
  review: MatchReview;
}

/** The members of a match that has a recording. */
export interface MatchRecording {
  recordingId: string;
  recordingDeletable: boolean;
  /** "/recordings?match=…", or null when the video cannot be played. */
  recording: string | null;
  poster: string | null;
  /** Present only when the recording could be placed on the match's time line. */
  tacticalRecording: TacticalRecording;
}

export interface TacticalRecording {
  /** Added to a match time, gives the recording time. */
  offset: number;
  start: number;
  end: number | null;
  windowCapture: boolean;
}

export interface WeaponUse {
  name: string;
  kills: number;
  /** How many kills `dist` averages. Not in summaries. */
  distCount?: number;
  /** Mean kill distance in metres. Not in summaries. */
  dist?: number | null;
}

export interface Clutch {
  round: number;
  vs: number;
  won: boolean;
}

export interface Round {
  /** Counted from 1. */
  n: number;
  side: Side | null;
  won: boolean;
  end: "elim" | "bomb" | "defuse" | "time" | "other";
  k: number;
  died: boolean;
  dmg: number | null;
  /** Empty when not known. */
  weapon: string;
  loadout: number | null;
  fk: boolean;
  fd: boolean;
  /** The opponents that the user faced alone. */
  clutch: number | null;
  /** From the start of the match. */
  start: number | null;
  /** "/recordings?match=…&t=…" */
  recording?: string;
}

export interface BoardRow {
  me: boolean;
  ally: boolean;
  party: boolean;
  /** Empty when not known. */
  agent: string;
  rank: string | null;
  k: number | null;
  d: number | null;
  a: number | null;
  score: number | null;
  acs: number | null;
  adr: number | null;
  hs: number | null;
  fk: number | null;
  fd: number | null;
  kast: number | null;
  /** Rounds with three or more kills. */
  mk: number | null;
}

export interface Duel {
  agent: string;
  k: number;
  d: number;
}

export interface MatchReview {
  micro: {
    scenes: ReviewScene[];
    hits: [head: number, body: number, leg: number] | null;
    openings: { kills: number; deaths: number } | null;
  };
  macro: {
    scenes: ReviewScene[];
    rounds: RoundResults;
    opening_kill: RoundResults;
    opening_death: RoundResults;
  };
}

export interface RoundResults {
  played: number;
  won: number;
}

export interface ReviewScene {
  round: number;
  kind: "opening_death" | "opening_kill" | "death" | "lost_after_opening_kill" | "won_after_opening_death";
  recording: string | null;
}

/** A highlight scene ("auto"), an imported clip ("medal") or a kill compilation ("reel"). */
export interface Clip extends Partial<ClipScene> {
  id: string;
  /** The `id` of its match entry. */
  match: string;
  kind: "auto" | "medal" | "reel";
  title: string;
  video: string;
  poster: string | null;
  length: number | null;
  marks: ClipMark[];
  /** "/recordings?match=…&t=…": the same moment in the whole recording. */
  source: string | null;
  /** Round scenes only: the gaps to jump over, counted from `start`. */
  skips?: [from: number, to: number][];
  /** Imported clips only: it was a favourite where it came from. */
  favorite?: boolean;
  importedReel?: true;
}

/** The members that a kill compilation lacks. */
export interface ClipScene {
  kills: number;
  /** Head-shot kills. */
  hs: number;
  fk: boolean | null;
  side: Side | null;
  /** Such as "1v2", and only when it was won. */
  clutch: string | null;
  weapon: string | null;
  roundNum: number | null;
  /** Set when `video` is the whole recording and the scene is this window of it. */
  start: number | null;
  end: number | null;
  sourceTime: number | null;
  thumbTime: number;
}

export interface ClipMark {
  /** From the start of the clip. */
  t: number;
  type: "kill" | "death";
  label: string;
}
