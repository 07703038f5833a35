import type { Match } from "../api/snapshot";
import { gainClass, isKnown, rounded, signed, withUnit } from "../format/numbers";
import { sumOf } from "./measures";
import { openingDuels, TOTALS, totalText, type TotalKey } from "./totals";

export interface KeyMeasure {
  label: string;
  value: string;
  aside?: { text: string; tone?: string; title?: string };
}

interface Compared {
  key: TotalKey;
  decimals: number;
  differenceUnit?: string;
}

const IN_EVERY_MODE: Compared[] = [
  { key: "kd", decimals: 2 },
  { key: "hs", decimals: 1, differenceUnit: "pt" },
];

const PER_ROUND: Compared[] = [
  { key: "acs", decimals: 0 },
  { key: "adr", decimals: 0 },
  { key: "kast", decimals: 0, differenceUnit: "pt" },
  { key: "dd", decimals: 0 },
];

/** With a `base`, each measure also tells how far it lies from its value there. */
export function keyMeasures(matches: Match[], base: Match[] | null, roundBased: boolean): KeyMeasure[] {
  const compare = (measure: Compared): KeyMeasure => ({
    label: TOTALS[measure.key].label,
    value: totalText(measure.key, matches),
    aside: base ? difference(measure, matches, base) : undefined,
  });
  return roundBased
    ? [...[...IN_EVERY_MODE, ...PER_ROUND].map(compare), ...openingMeasure(matches)]
    : [...IN_EVERY_MODE.map(compare), ...volumeMeasures(matches)];
}

function difference({ key, decimals, differenceUnit = "" }: Compared, matches: Match[], base: Match[]) {
  const value = TOTALS[key].of(matches);
  const baseValue = TOTALS[key].of(base);
  if (!isKnown(value) || !isKnown(baseValue)) return undefined;
  const gap = Number((value - baseValue).toFixed(decimals));
  if (gap === 0) return undefined;
  return {
    text: `${gap > 0 ? "+" : ""}${withUnit(gap, differenceUnit, decimals)}`,
    tone: gainClass(gap),
    title: `同じモードの全期間 ${TOTALS[key].format(baseValue)}`,
  };
}

function openingMeasure(matches: Match[]): KeyMeasure[] {
  const { kills, deaths } = openingDuels(matches);
  if (kills === null && deaths === null) return [];
  const gap = kills !== null && deaths !== null ? kills - deaths : 0;
  const aside = gap === 0 ? undefined : { text: signed(gap), tone: gainClass(gap) };
  return [{ label: "FK / FD", value: `${kills ?? 0} / ${deaths ?? 0}`, aside }];
}

function volumeMeasures(matches: Match[]): KeyMeasure[] {
  const kills = sumOf(matches, (match) => match.kda[0]);
  const deaths = sumOf(matches, (match) => match.kda[1]);
  return [
    { label: "合計キル", value: rounded(kills), aside: { text: `${rounded(deaths)}デス` } },
    { label: "試合", value: String(matches.length), aside: { text: "件" } },
  ];
}
