import { expect, test } from "vitest";
import { matchDate, playDay } from "./dates";

test.each([
  ["2025-08-20T04:59:00+09:00", "2025-08-19", "8月19日（火）"],
  ["2025-08-20T05:00:00+09:00", "2025-08-20", "8月20日（水）"],
  ["2025-01-01T03:00:00+09:00", "2024-12-31", "2024年12月31日（火）"],
  ["", "?", "日時不明"],
])("a match at %j belongs to the play day %s", (start, key, label) => {
  expect(playDay(start, Date.parse("2025-09-01T00:00:00Z"))).toEqual({ key, label });
});

test("matches are dated in Japan's time", () => {
  expect(matchDate("2025-08-08T15:05:00Z")).toBe("08/09 00:05");
  expect(matchDate(null)).toBe("日時不明");
});
