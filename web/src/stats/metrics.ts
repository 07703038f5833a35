import type { Match } from "../api/snapshot";
import { rounded, twoDecimals, withUnit, type MaybeNumber } from "../format/numbers";
import { acsOf, adrOf, hsOf, kastOf, kdOf } from "./measures";

/** A figure that a single match has. */
export interface Metric {
  label: string;
  of(match: Match): number | null;
  format(value: MaybeNumber): string;
}

export const METRICS = {
  acs: { label: "ACS", of: acsOf, format: rounded },
  adr: { label: "ADR", of: adrOf, format: rounded },
  kd: { label: "K/D", of: kdOf, format: twoDecimals },
  hs: { label: "HS率", of: hsOf, format: (value) => withUnit(value, "%") },
  kast: { label: "KAST", of: kastOf, format: (value) => withUnit(value, "%") },
} satisfies Record<string, Metric>;

export type MetricKey = keyof typeof METRICS;

export function metricText(key: MetricKey, match: Match): string {
  return METRICS[key].format(METRICS[key].of(match));
}
