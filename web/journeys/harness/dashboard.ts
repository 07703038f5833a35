import { expect, type Locator, type Page } from "@playwright/test";
import type { DashboardSnapshot } from "../../src/api/snapshot";

/** The screens of the whole library, as opposed to those of one match. */
export const LIBRARY_SCREENS = [
  "#overview",
  "#stats",
  "#stats/history",
  "#stats/agents",
  "#stats/maps",
  "#stats/weapons",
  "#stats/season",
  "#clips",
];

/** The page, with the steps that most journeys take. */
export class Dashboard {
  constructor(
    readonly page: Page,
    private readonly address: () => string,
  ) {}

  /** Loads the page afresh, as the application's window does, and goes to a screen. */
  async open(hash = "#overview"): Promise<void> {
    await this.page.goto(this.address());
    await this.loaded();
    await this.goTo(hash);
  }

  async reload(): Promise<void> {
    await this.page.reload();
    await this.loaded();
  }

  /** Returns once the screen is drawn. */
  async goTo(hash: string): Promise<void> {
    await this.page.evaluate(async (hash) => {
      if (location.hash === hash) return;
      location.hash = hash;
      await new Promise((drawn) => addEventListener("hashchange", drawn, { once: true }));
    }, hash);
  }

  get main(): Locator {
    return this.page.getByRole("main");
  }

  button(name: string | RegExp, within: Page | Locator = this.page): Locator {
    return within.getByRole("button", { name, exact: true });
  }

  link(name: string | RegExp, within: Page | Locator = this.page): Locator {
    return within.getByRole("link", { name, exact: true });
  }

  field(name: string): Locator {
    return this.page.locator(`[name="${name}"]`);
  }

  snapshot(): Promise<DashboardSnapshot> {
    return this.page.evaluate(async () => (await fetch("/api/dashboard")).json());
  }

  /** Polls never overlap, so the start of a second one shows that the first has had its effect. */
  async nextPoll(): Promise<void> {
    const isPoll = (request: { url(): string; method(): string }) =>
      request.method() === "GET" && request.url().endsWith("/api/desktop");
    await this.page.waitForRequest(isPoll);
    await this.page.waitForRequest(isPoll);
  }

  /** Brings the library's next poll forward, as a window that is shown again does. */
  async refreshLibrary(): Promise<void> {
    const answered = this.page.waitForResponse("**/api/dashboard");
    await this.page.evaluate(() => document.dispatchEvent(new Event("visibilitychange")));
    await (await answered).finished();
  }

  private async loaded(): Promise<void> {
    await expect(this.page.locator("#side-status")).toHaveText(/^試合 \d+ 件/);
    await expect(this.page.locator(".sidebar [data-recording-status]")).not.toBeEmpty();
  }
}
