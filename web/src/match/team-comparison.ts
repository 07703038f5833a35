import type { BoardRow } from "../api/snapshot";
import { isKnown, MISSING } from "../format/numbers";
import { knownValues, ratio, total } from "../stats/measures";

const TEAM_SIZE = 5;

interface TeamMeasure {
  label: string;
  member: "acs" | "score" | "k" | "adr" | "kast" | "fk" | "mk" | "hs";
  combine: "average" | "sum";
  unit?: string;
}

export interface TeamComparison {
  label: string;
  ally: string;
  enemy: string;
  /** The allies' share of both values. */
  allyPercent: number;
}

const KILLS: TeamMeasure = { label: "キル合計", member: "k", combine: "sum" };
const HEAD_HITS: TeamMeasure = { label: "平均 HS%", member: "hs", combine: "average", unit: "%" };

const ROUND_MEASURES: TeamMeasure[] = [
  { label: "平均 ACS", member: "acs", combine: "average" },
  KILLS,
  { label: "平均 ADR", member: "adr", combine: "average" },
  { label: "平均 KAST", member: "kast", combine: "average", unit: "%" },
  { label: "ファーストキル", member: "fk", combine: "sum" },
  { label: "3K 以上のラウンド", member: "mk", combine: "sum" },
  HEAD_HITS,
];

const ROUNDLESS_MEASURES: TeamMeasure[] = [
  { label: "平均スコア", member: "score", combine: "average" },
  KILLS,
  HEAD_HITS,
];

/** Some match data carries figures for the user alone. */
export function knowsOtherPlayers(board: BoardRow[]): boolean {
  return board.some((row) => !row.me && [row.k, row.acs, row.score].some(isKnown));
}

export function splitTeams(board: BoardRow[]): { allies: BoardRow[]; enemies: BoardRow[] } {
  return { allies: board.filter((row) => row.ally), enemies: board.filter((row) => !row.ally) };
}

export function compareTeams(board: BoardRow[], roundBased: boolean): TeamComparison[] {
  const { allies, enemies } = splitTeams(board);
  return (roundBased ? ROUND_MEASURES : ROUNDLESS_MEASURES).map((measure) => {
    const ally = teamFigure(allies, measure);
    const enemy = teamFigure(enemies, measure);
    const share = ally && enemy && ratio(ally.value, ally.value + enemy.value);
    return {
      label: measure.label,
      ally: ally?.text ?? MISSING,
      enemy: enemy?.text ?? MISSING,
      allyPercent: 100 * (share ?? 0.5),
    };
  });
}

function teamFigure(team: BoardRow[], { member, combine, unit = "" }: TeamMeasure) {
  const values = knownValues(team, (row) => row[member]);
  if (values.length === 0) return null;
  const value = combine === "sum" ? total(values) : Math.round(total(values) / values.length);
  const coverage = values.length < TEAM_SIZE ? `（${values.length}人）` : "";
  return { value, text: `${value}${unit}${coverage}` };
}
