/** A missing value is never shown as 0. */
export const MISSING = "—";

export const BYTES_PER_GB = 1e9;

export type MaybeNumber = number | null | undefined;

export function isKnown(value: MaybeNumber): value is number {
  return Number.isFinite(value);
}

export function clamp(value: number, lowest: number, highest: number): number {
  return Math.min(highest, Math.max(lowest, value));
}

/** "1:01" */
export function duration(seconds: MaybeNumber): string {
  if (!isKnown(seconds)) return MISSING;
  const whole = Math.max(0, Math.floor(seconds));
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}`;
}

export function rounded(value: MaybeNumber): string {
  return isKnown(value) ? String(Math.round(value)) : MISSING;
}

export function twoDecimals(value: MaybeNumber): string {
  return isKnown(value) ? value.toFixed(2) : MISSING;
}

export function signed(value: MaybeNumber): string {
  if (!isKnown(value)) return MISSING;
  return value > 0 ? `+${value}` : String(value);
}

/** 0.5 is "50%". */
export function percent(fraction: MaybeNumber): string {
  return isKnown(fraction) ? `${Math.round(fraction * 100)}%` : MISSING;
}

export function percentOf(part: number, total: number): string {
  return percent(part / total);
}

/** The class that colours a gain or a loss. */
export function gainClass(value: MaybeNumber): "positive" | "negative" | "" {
  if (!value) return "";
  return value > 0 ? "positive" : "negative";
}

export function gigabytes(bytes: number): string {
  return `${(bytes / BYTES_PER_GB).toLocaleString("ja-JP", { maximumFractionDigits: 1 })} GB`;
}

/** Like `gainClass`, for figures where reaching `par` already counts as a gain. */
export function parClass(value: MaybeNumber, par = 0): "positive" | "negative" | "" {
  if (!isKnown(value)) return "";
  return value >= par ? "positive" : "negative";
}

/** "12.5%" for a value of 12.46 and the unit "%"; a missing value has no unit. */
export function withUnit(value: MaybeNumber, unit: string, decimals = 0): string {
  return isKnown(value) ? `${value.toFixed(decimals)}${unit}` : MISSING;
}

/** "3,900" */
export function thousands(value: MaybeNumber): string {
  return isKnown(value) ? value.toLocaleString("ja-JP") : MISSING;
}
