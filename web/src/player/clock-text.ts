import { duration } from "../format/numbers";

const HOUR = 3600;

/** "4:05", and "1:02:09" from one hour on. */
export function clockText(seconds: number): string {
  if (!Number.isFinite(seconds) || seconds < HOUR) return duration(seconds);
  return `${Math.floor(seconds / HOUR)}:${duration(seconds % HOUR).padStart(5, "0")}`;
}
