import { expect, test } from "./harness/fixtures";
import type { Page } from "@playwright/test";
import { openSignedIn } from "./harness/account";
import type { Dashboard } from "./harness/dashboard";
import type { DashboardSnapshot, Round } from "../src/api/snapshot";

const ROUNDS = 26;

/** Round n: attack in the first half, won when n is a multiple of 3 or below 4. */
function round(n: number): Round {
  return {
    n,
    side: n <= 12 ? "attack" : "defense",
    won: n % 3 === 0 || n < 4,
    end: "elim",
    k: n % 4,
    died: n % 2 === 0,
    dmg: 100 + n,
    weapon: "",
    loadout: 3900,
    fk: n % 5 === 0,
    fd: false,
    clutch: null,
    start: null,
  };
}

/** The service's matches are figures only: the newest competitive one is given a round list here. */
function withRounds(page: Page): Promise<string> {
  return new Promise((detailed) =>
    page.route("**/api/dashboard", async (route) => {
      const snapshot: DashboardSnapshot = await (await route.fetch()).json();
      const match = snapshot.matches.find(({ mode }) => mode === "コンペティティブ");
      if (match) {
        const roundList = Array.from({ length: ROUNDS }, (_, index) => round(index + 1));
        Object.assign(match, { rounds: ROUNDS, roundList });
        detailed(match.id);
      }
      await route.fulfill({ json: snapshot });
    }),
  );
}

const columnValues = (dashboard: Dashboard, table: string, column: number) =>
  dashboard.main
    .getByRole("region", { name: table })
    .locator(`tbody tr td:nth-child(${column})`)
    .allInnerTexts();

test("a figure lists the matches or rounds that it counts, and the lookup gives the focus back", async ({
  dashboard,
  stage,
  page,
}) => {
  const detailed = withRounds(page);
  await openSignedIn(dashboard, stage);
  const lookup = page.locator("#lookup");
  const title = page.locator("#lookup-title");

  await dashboard.goTo("#stats/maps");
  const mapFilters = dashboard.main.getByRole("button", { name: /^.+の\d+試合を一覧する$/ });
  expect(await mapFilters.count()).toBeGreaterThan(1);
  for (const index of [0, 1]) {
    const filter = mapFilters.nth(index);
    const [, map, count] = (await filter.getAttribute("aria-label"))!.match(/^(.+)の(\d+)試合を一覧する$/)!;
    await filter.click();
    await expect(title).toBeFocused();
    await expect(title).toHaveText(map!);
    await expect(lookup).toContainText(`該当 ${count} 試合（映像あり 0）`);
    await expect(filter).toHaveAttribute("aria-pressed", "true");
    // Twenty rows at first; each of them a match of that map.
    const rows = lookup.locator(".lookup-matches > li");
    await expect(rows).toHaveCount(Math.min(Number(count), 20));
    for (const shown of await rows.locator(".lookup-map").allInnerTexts()) expect(shown).toBe(map);
  }
  // Pressed again, the chosen figure closes the lookup; "解除" does too, and focuses the figure.
  await mapFilters.nth(1).click();
  await expect(lookup).toBeHidden();
  await mapFilters.nth(0).click();
  await dashboard.button("解除", lookup).click();
  await expect(lookup).toBeHidden();
  await expect(mapFilters.nth(0)).toBeFocused();
  // A change of the band closes it as well.
  await mapFilters.nth(0).click();
  await expect(lookup).toBeVisible();
  await dashboard.button("20戦").click();
  await expect(lookup).toBeHidden();
  await dashboard.button("全試合").click();

  // The rounds behind a part of a round chart: the first half's attacks, won in rounds 1 to 3, 6, 9 and 12.
  const matchId = await detailed;
  await dashboard.goTo("#stats");
  const sides = dashboard.main.locator("section", {
    has: page.getByRole("heading", { name: "攻め・守りの勝率" }),
  });
  await sides.getByRole("button", { name: "6 勝", exact: true }).first().click();
  await expect(title).toBeFocused();
  await expect(title).toHaveText("攻め · 勝ったラウンド");
  await expect(lookup).toContainText("該当 6 ラウンド（映像あり 0）");
  const rounds = lookup.locator(".lookup-rounds > li");
  await expect(rounds.locator("a")).toHaveText(["R1", "R2", "R3", "R6", "R9", "R12"]);
  await expect(rounds.first()).toContainText(/R1\s*攻め\s*勝利\s*1 キル/);
  await expect(rounds.locator("a").first()).toHaveAttribute(
    "href",
    `#stats/${encodeURIComponent(matchId)}/rounds/1`,
  );
});

test("a grouped table sorts by the pressed heading, with the groups that lack its value last", async ({
  dashboard,
  stage,
}) => {
  await openSignedIn(dashboard, stage);
  await dashboard.goTo("#stats/maps");
  const table = "マップ別の成績";
  const region = dashboard.main.getByRole("region", { name: table });
  const headings = region.locator("thead th");
  const columnOf = async (label: string) =>
    (await headings.allInnerTexts()).findIndex((text) => text.startsWith(label)) + 1;
  const [matches, acs, attack] = [await columnOf("試合"), await columnOf("ACS"), await columnOf("攻め勝率")];
  const numbers = async (column: number) => (await columnValues(dashboard, table, column)).map(Number);
  const sizes = await numbers(matches);
  expect(sizes.length).toBeGreaterThan(2);
  expect(sizes).toEqual([...sizes].sort((a, b) => b - a));

  await region.getByRole("button", { name: /^ACS/ }).click();
  await expect(headings.nth(acs - 1)).toHaveAttribute("aria-sort", "descending");
  const descending = await numbers(acs);
  expect(descending).toEqual([...descending].sort((a, b) => b - a));
  await region.getByRole("button", { name: /^ACS/ }).click();
  await expect(headings.nth(acs - 1)).toHaveAttribute("aria-sort", "ascending");
  expect(await numbers(acs)).toEqual([...descending].reverse());

  // No map has side rounds in the service's figures: sorted by them, the larger groups come first.
  await region.getByRole("button", { name: /^攻め勝率/ }).click();
  await expect(headings.nth(attack - 1)).toHaveAttribute("aria-sort", "descending");
  expect(new Set(await columnValues(dashboard, table, attack))).toEqual(new Set(["—"]));
  expect(await numbers(matches)).toEqual(sizes);
  await region.getByRole("button", { name: /^攻め勝率/ }).click();
  expect(await numbers(matches)).toEqual(sizes);
});

test("the round strip is one stop of the tab order, stepped by the arrow keys, Home and End", async ({
  dashboard,
  stage,
  page,
}) => {
  const detailed = withRounds(page);
  await openSignedIn(dashboard, stage);
  const matchId = encodeURIComponent(await detailed);
  await dashboard.goTo(`#stats/${matchId}/rounds`);
  const strip = page.getByRole("group", { name: "ラウンドを選ぶ（左右の矢印キーで移動）" });
  const rounds = strip.getByRole("button");
  await expect(rounds).toHaveCount(ROUNDS);
  await expect(strip.locator('[tabindex="0"]')).toHaveCount(1);
  await expect(dashboard.main).toContainText("前半");
  await expect(dashboard.main).toContainText("オーバータイム");
  const stepper = page.getByRole("group", { name: "前後のラウンド" });
  const chosen = page.getByRole("region", { name: "選んだラウンド" });
  const entries = await page.evaluate(() => history.length);

  const expectChosen = async (n: number) => {
    await expect(rounds.nth(n - 1)).toBeFocused();
    await expect(rounds.nth(n - 1)).toHaveAttribute("aria-pressed", "true");
    await expect(strip.locator('[aria-pressed="true"]')).toHaveCount(1);
    await expect(page).toHaveURL(new RegExp(`/rounds/${n}$`));
    await expect(stepper).toContainText(`R${n}`);
    await expect(chosen).toContainText(`ラウンド ${n}`);
  };
  await rounds.first().focus();
  for (const [key, n] of [
    ["ArrowRight", 2],
    ["ArrowLeft", 1],
    ["ArrowLeft", 1],
    ["End", ROUNDS],
    ["ArrowRight", ROUNDS],
    ["Home", 1],
  ] as const) {
    await page.keyboard.press(key);
    await expectChosen(n);
  }
  await expect(dashboard.button(/前へ/, stepper)).toBeDisabled();
  // Stepping replaces the address: it adds nothing to the history.
  expect(await page.evaluate(() => history.length)).toBe(entries);

  // A round that the match lacks gives way to the one chosen before.
  await page.keyboard.press("End");
  await dashboard.goTo(`#stats/${matchId}/rounds/30`);
  await expect(stepper).toContainText(`R${ROUNDS}`);
  await expect(dashboard.button(/次へ/, stepper)).toBeDisabled();
});
