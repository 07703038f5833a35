import type { Match } from "../api/snapshot";
import { acsOf, adrOf, hsOf, kastOf, kdOf } from "./measures";

/** A figure that a single match has. */
export interface Metric {
  label: string;
  of(match: Match): number | null;
  format(value: number): string;
}

const rounded = (value: number) => String(Math.round(value));
const percent = (value: number) => `${Math.round(value)}%`;

export const METRICS = {
  acs: { label: "ACS", of: acsOf, format: rounded },
  adr: { label: "ADR", of: adrOf, format: rounded },
  kd: { label: "K/D", of: kdOf, format: (value: number) => value.toFixed(2) },
  hs: { label: "HS率", of: hsOf, format: percent },
  kast: { label: "KAST", of: kastOf, format: percent },
} satisfies Record<string, Metric>;

export type MetricKey = keyof typeof METRICS;
