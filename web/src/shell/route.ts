export const PAGES = {
  overview: "ダッシュボード",
  clips: "クリップ管理",
  stats: "スタッツ",
  analysis: "試合レビュー",
  admin: "管理",
  settings: "設定",
};

export const STATS_TABS = {
  overview: "概要",
  history: "戦歴",
  agents: "エージェント",
  maps: "マップ",
  weapons: "武器・命中",
  season: "シーズン",
};

export const DETAIL_TABS = {
  summary: "概要",
  rounds: "ラウンド",
  report: "マッチレポート",
  teams: "チーム分析",
  weapons: "武器・命中",
};

export type PageName = keyof typeof PAGES;
export type StatsTab = keyof typeof STATS_TABS;
export type DetailTab = keyof typeof DETAIL_TABS;

export interface Route {
  page: PageName;
  statsTab: StatsTab;
  matchId: string | null;
  detailTab: DetailTab;
  round: number | null;
}

export interface RecordingLink {
  recordingId: string;
  seconds: number | null;
}

function isKeyOf<Table extends object>(table: Table, key: PropertyKey | undefined): key is keyof Table {
  return key !== undefined && Object.hasOwn(table, key);
}

function segments(hash: string): string[] {
  return hash.replace(/^#/, "").split("/");
}

function decodeId(segment: string | undefined): string | null {
  try {
    return segment ? decodeURIComponent(segment) : null;
  } catch {
    return null;
  }
}

function roundNumber(segment: string | undefined): number | null {
  const round = Number(segment);
  return Number.isInteger(round) && round > 0 ? round : null;
}

export function parseRoute(hash: string): Route {
  const [page, second, tab, round] = segments(hash);
  const route: Route = {
    page: isKeyOf(PAGES, page) ? page : "overview",
    statsTab: "overview",
    matchId: null,
    detailTab: "summary",
    round: null,
  };
  if (page === "analysis") return { ...route, matchId: decodeId(second) };
  if (page !== "stats") return route;
  if (isKeyOf(STATS_TABS, second)) return { ...route, statsTab: second };
  const matchId = decodeId(second);
  if (matchId === null || !isKeyOf(DETAIL_TABS, tab)) return { ...route, matchId };
  return { ...route, matchId, detailTab: tab, round: tab === "rounds" ? roundNumber(round) : null };
}

export function routeTitle(route: Route): string {
  return route.page === "stats" && route.matchId !== null ? "試合詳細" : PAGES[route.page];
}

export function statsLink(tab: StatsTab = "overview"): string {
  return tab === "overview" ? "#stats" : `#stats/${tab}`;
}

export function matchLink(matchId: string, tab: DetailTab = "summary", round: number | null = null): string {
  const link = `#stats/${encodeURIComponent(matchId)}`;
  if (tab === "summary") return link;
  return tab === "rounds" && round ? `${link}/rounds/${round}` : `${link}/${tab}`;
}

export function reviewLink(matchId: string): string {
  return `#analysis/${encodeURIComponent(matchId)}`;
}

/** The present form of a hash that an older version may have left in a link. */
export function modernHash(hash: string): string {
  const [first, id, roundSegment] = segments(hash);
  if (isKeyOf(PAGES, first)) return hash;
  if (first === "matches") return statsLink("history");
  if (first === "highlights") return "#clips";
  if (first !== "match") return "#overview";
  const matchId = decodeId(id);
  if (matchId === null) return statsLink();
  const round = roundNumber(roundSegment);
  return round ? matchLink(matchId, "rounds", round) : matchLink(matchId);
}

export function parseRecordingLink(href: string, origin: string): RecordingLink | null {
  if (!URL.canParse(href, origin)) return null;
  const url = new URL(href, origin);
  const recordingId = url.searchParams.get("match");
  if (url.origin !== origin || url.pathname !== "/recordings" || !recordingId) return null;
  const seconds = Number(url.searchParams.get("t") ?? NaN);
  return { recordingId, seconds: Number.isFinite(seconds) ? seconds : null };
}
