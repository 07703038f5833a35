import type { Match, Side } from "../api/snapshot";
import { factLine } from "../format/match";
import { percent, rounded, signed, twoDecimals, withUnit } from "../format/numbers";
import type { MatchGroup } from "./groups";
import {
  averageOf,
  compareFigures,
  countResults,
  damageDeltaOf,
  headHitShare,
  sideResults,
  sumOf,
  totalKd,
  winRate,
  type Results,
} from "./measures";
import { METRICS, type Metric } from "./metrics";
import { SIDES } from "./round-groups";

/** A figure that a list of matches has. */
interface Total {
  label: string;
  of(matches: Match[]): number | null;
  format(value: number | null): string;
}

function averaged({ label, of, format }: Metric): Total {
  return { label, format, of: (matches) => averageOf(matches, of) };
}

function sideRate(side: Side): Total {
  return {
    label: `${SIDES[side]}勝率`,
    of: (matches) => winRate(sideResults(matches, side)),
    format: percent,
  };
}

export const TOTALS = {
  matches: { label: "試合", of: (matches) => matches.length, format: rounded },
  win: { label: "勝率", of: (matches) => winRate(countResults(matches)), format: percent },
  kd: { label: "K/D", of: totalKd, format: twoDecimals },
  acs: averaged(METRICS.acs),
  adr: averaged(METRICS.adr),
  dd: {
    label: "DDΔ",
    of: (matches) => averageOf(matches, damageDeltaOf),
    format: (value) => signed(value && Math.round(value)),
  },
  hs: { label: "HS率", of: headHitShare, format: (value) => withUnit(value, "%", 1) },
  kast: averaged(METRICS.kast),
  attack: sideRate("attack"),
  defense: sideRate("defense"),
} satisfies Record<string, Total>;

export type TotalKey = keyof typeof TOTALS;

export function totalText(key: TotalKey, matches: Match[]): string {
  return TOTALS[key].format(TOTALS[key].of(matches));
}

export function averageText(metric: Metric, matches: Match[]): string {
  return metric.format(averageOf(matches, metric.of));
}

export function resultsText({ wins, losses, draws }: Results): string {
  return `${wins}勝 ${losses}敗${draws > 0 ? ` ${draws}分` : ""}`;
}

export function openingDuels(matches: Match[]): { kills: number | null; deaths: number | null } {
  return { kills: sumOf(matches, (match) => match.fk), deaths: sumOf(matches, (match) => match.fd) };
}

export function groupSummary(matches: Match[]): string {
  const { kills, deaths } = openingDuels(matches);
  return factLine(
    resultsText(countResults(matches)),
    `勝率 ${totalText("win", matches)}`,
    `K/D ${totalText("kd", matches)}`,
    ...[METRICS.acs, METRICS.adr, METRICS.hs, METRICS.kast].map(
      (metric) => `${metric.label} ${averageText(metric, matches)}`,
    ),
    `FK / FD ${rounded(kills)} / ${rounded(deaths)}`,
  );
}

export function sideSummary(matches: Match[], side: Side): string {
  const results = sideResults(matches, side);
  return `${SIDES[side]} ${percent(winRate(results))}（${resultsText(results)}）`;
}

export interface Sort {
  key: TotalKey;
  direction: "ascending" | "descending";
}

export const LARGEST_FIRST: Sort = { key: "matches", direction: "descending" };

export function sortInForce(sort: Sort, columns: TotalKey[]): Sort {
  return columns.includes(sort.key) ? sort : LARGEST_FIRST;
}

export function sortAfterPress(sort: Sort, key: TotalKey): Sort {
  return { key, direction: sort.key === key && sort.direction === "descending" ? "ascending" : "descending" };
}

export function sortGroups<Group extends MatchGroup>(groups: Group[], { key, direction }: Sort): Group[] {
  return groups
    .map((group) => ({ group, value: TOTALS[key].of(group.matches) }))
    .sort(
      (a, b) =>
        compareFigures(a.value, b.value, direction) || b.group.matches.length - a.group.matches.length,
    )
    .map(({ group }) => group);
}
