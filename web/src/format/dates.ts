// Matches are dated in Japan's time zone wherever the computer is; account times are local.

export const UNKNOWN_DATE = "日時不明";
export const UNKNOWN_DAY_KEY = "?";

/** Play sessions run past midnight, so a play day begins at this hour. */
const DAY_START_HOUR = 5;
const HOUR_MS = 3_600_000;

type DateValue = string | number | null | undefined;

/** Milliseconds since 1970, or null for anything that is not a date. */
export function timeOf(value: DateValue): number | null {
  const time = value == null ? NaN : new Date(value).getTime();
  return Number.isNaN(time) ? null : time;
}

function tokyoFormat(fields: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  return new Intl.DateTimeFormat("ja-JP", { timeZone: "Asia/Tokyo", ...fields });
}

function tokyoText(fields: Intl.DateTimeFormatOptions): (value: DateValue) => string {
  const format = tokyoFormat(fields);
  return (value) => {
    const time = timeOf(value);
    return time === null ? UNKNOWN_DATE : format.format(time);
  };
}

const CLOCK = { hour: "2-digit", minute: "2-digit" } as const;

/** "08/09 21:05" */
export const matchDate = tokyoText({ month: "2-digit", day: "2-digit", ...CLOCK });
/** "08/09" */
export const monthDay = tokyoText({ month: "2-digit", day: "2-digit" });
/** "21:05" */
export const clockTime = tokyoText(CLOCK);
/** "8/9 21:05" */
export const rankDate = tokyoText({ month: "numeric", day: "numeric", ...CLOCK });
/** "8/9" */
export const shortDate = tokyoText({ month: "numeric", day: "numeric" });

const DAY = tokyoFormat({ year: "numeric", month: "numeric", day: "numeric", weekday: "short" });

function dayFields(time: number): Record<"year" | "month" | "day" | "weekday", string> {
  const parts = DAY.formatToParts(time);
  const field = (type: string) => parts.find((part) => part.type === type)?.value ?? "";
  return { year: field("year"), month: field("month"), day: field("day"), weekday: field("weekday") };
}

export interface PlayDay {
  /** "2025-08-19"; keys sort as text. */
  key: string;
  label: string;
}

export function playDay(start: DateValue, now = Date.now()): PlayDay {
  const time = timeOf(start);
  if (time === null) return { key: UNKNOWN_DAY_KEY, label: UNKNOWN_DATE };
  const { year, month, day, weekday } = dayFields(time - DAY_START_HOUR * HOUR_MS);
  return {
    key: `${year}-${month.padStart(2, "0")}-${day.padStart(2, "0")}`,
    label: `${year === dayFields(now).year ? "" : `${year}年`}${month}月${day}日（${weekday}）`,
  };
}

export function localTime(unixSeconds: number): string {
  return new Date(unixSeconds * 1000).toLocaleString("ja-JP");
}

export function shortLocalTime(unixSeconds: number): string {
  return new Date(unixSeconds * 1000).toLocaleString("ja-JP", { dateStyle: "short", timeStyle: "short" });
}
