import { defineConfig } from "@playwright/test";
import { launchOptions, pageOptions } from "./journeys/harness/browser";

// `./dev bench web`: the figures are printed, and nothing fails on them.
export default defineConfig({
  testDir: "bench",
  testMatch: "*.bench.ts",
  outputDir: "../build/bench-web",
  reporter: "list",
  workers: 1,
  timeout: 600_000,
  use: { ...pageOptions, launchOptions },
});
