export interface RecordedEvent {
  t: number;
  kind: string;
  hs?: boolean | null;
}

export interface RecordedRound {
  n: number;
  buy?: [number, number];
  start?: number | null;
  start_in_match?: number | null;
  side?: string | null;
  result?: string | null;
}

export interface SideSummary {
  won: number;
  lost: number;
  kills: number;
  deaths: number;
}

export interface RoundSummary {
  rounds: number;
  won: number;
  lost: number;
  first_kills: number;
  first_deaths: number;
  by_side?: { attack?: SideSummary; defense?: SideSummary };
}

/** What the online match data says about the recording player. */
export interface ApiSummary {
  map?: string;
  agent?: string;
  won?: boolean | null;
  score?: [number, number] | null;
  kills?: number | null;
  deaths?: number | null;
  assists?: number | null;
  headshot_rate?: number | null;
  acs?: number | null;
  adr?: number | null;
  shots?: { head: number; body: number; leg: number };
  weapons?: { name: string; kills: number }[];
}

export interface SavedClip {
  start: number | null;
  kills?: number;
  available?: boolean;
  deletable?: boolean;
  /** Its round was taken out of the clip lists, so the review leaves it out too. */
  hidden?: boolean;
}

/** One element of GET /api/matches. Times are seconds in the video file. */
export interface RecordingEntry {
  id: string;
  playable: boolean;
  record_started_at?: string;
  duration_sec?: number | null;
  /** The part of the file that holds this match. */
  range?: [number, number];
  mode_name?: string;
  map_name?: string;
  /** Added to a match time, gives the time in the file. */
  api_offset?: number | null;
  events?: RecordedEvent[];
  rounds?: RecordedRound[];
  buy_phases?: [number, number][];
  /** Read from the banner at the end of the video. */
  result?: { outcome?: string | null; ally?: number | null; enemy?: number | null; kda?: string | null };
  stats?: { kills: number; deaths: number };
  round_summary?: RoundSummary;
  api_summary?: ApiSummary;
  clips?: SavedClip[];
  has_killreel?: boolean;
}

export async function fetchRecording(id: string, signal: AbortSignal): Promise<RecordingEntry> {
  const response = await fetch("/api/matches", { cache: "no-store", signal });
  if (!response.ok) throw new Error(`録画の情報を読めませんでした（${response.status}）`);
  const entries = (await response.json()) as RecordingEntry[];
  const entry = entries.find((candidate) => candidate.id === id && candidate.playable);
  if (!entry) throw new Error("試合の録画が見つかりませんでした。");
  return entry;
}
