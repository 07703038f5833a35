import { defineConfig } from "@playwright/test";
import { launchOptions, pageOptions } from "./journeys/harness/browser";

// The limits only end a journey that hangs: none of them says how fast the application must be.
export default defineConfig({
  testDir: "journeys",
  testMatch: "*.journey.ts",
  outputDir: "../build/journeys",
  reporter: "list",
  fullyParallel: true,
  forbidOnly: true,
  timeout: 300_000,
  expect: { timeout: 60_000 },
  use: { ...pageOptions, launchOptions, actionTimeout: 60_000, screenshot: "only-on-failure" },
});
