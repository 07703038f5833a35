import { test as base, expect } from "@playwright/test";
import { Dashboard } from "./dashboard";
import { Stage } from "./stage";

export const REFUSED_ACTION = /status of 409 .*\/api\/desktop/;

interface Fixtures {
  /** Set with `test.use`; separated by spaces. */
  stageFlags: string;
  stage: Stage;
  dashboard: Dashboard;
  /** For the errors that a journey provokes. Chromium logs each refused request, with its status and URL. */
  allowErrors(pattern: RegExp): void;
}

/** Every journey has an application of its own, and fails on a console error or a request to another host. */
export const test = base.extend<Fixtures>({
  stageFlags: ["", { option: true }],

  async stage({ stageFlags }, use, testInfo) {
    const stage = await Stage.start(stageFlags.split(" ").filter(Boolean));
    await use(stage);
    await stage.stop();
    if (testInfo.status !== testInfo.expectedStatus) await testInfo.attach("log", { body: stage.log });
  },

  async allowErrors({ page, stage: _outlivesTheWatch }, use) {
    const allowed: RegExp[] = [];
    const problems: string[] = [];
    page.on("pageerror", (error) => problems.push(error.stack ?? error.message));
    page.on("console", (message) => {
      const text = `${message.text()} ${message.location().url}`;
      if (message.type() === "error" && !allowed.some((pattern) => pattern.test(text))) problems.push(text);
    });
    page.on("request", (request) => {
      if (!/^(blob:)?http:\/\/127\.0\.0\.1:|^data:/.test(request.url())) problems.push(request.url());
    });
    await use((pattern) => allowed.push(pattern));
    expect(problems, "console errors and requests to other hosts").toEqual([]);
  },

  async dashboard({ page, stage, allowErrors: _watchesThePage }, use) {
    stage.closeWindow = () => page.goto("about:blank");
    await use(new Dashboard(page, () => stage.setting.dashboard));
    // The application quits once the journey is over, while the page may still be polling it: what a
    // journey answers in the application's place ends first, so that it never asks an address that closed.
    await page.unrouteAll({ behavior: "ignoreErrors" });
  },
});

export { expect };
