import { execFileSync } from "node:child_process";

/** The system's Chromium, which unlike Playwright's own plays H.264. */
export const launchOptions = {
  executablePath: execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim(),
};

export const pageOptions = {
  viewport: { width: 1360, height: 860 },
  locale: "ja-JP",
  timezoneId: "Asia/Tokyo",
};
