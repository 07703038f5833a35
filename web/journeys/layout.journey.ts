import { expect, test } from "./harness/fixtures";
import type { Dashboard } from "./harness/dashboard";

test.use({ stageFlags: "--signed-in --recordings 3" });

const NARROWEST_CARD = 14 * 16;

/** Per match group of the first day, where it starts and where its cards are. */
function groupsOfFirstDay(dashboard: Dashboard) {
  return dashboard.main
    .locator(".clip-day")
    .first()
    .locator(".clip-group")
    .evaluateAll((groups) =>
      groups.map((group) => ({
        top: Math.round(group.getBoundingClientRect().top),
        cards: [...group.querySelectorAll(".clip-card")].map((card) => {
          const { left, width } = card.getBoundingClientRect();
          return { left: Math.round(left), width };
        }),
      })),
    );
}

async function screenshots(dashboard: Dashboard, name: string): Promise<void> {
  const { page } = dashboard;
  for (const theme of ["ライト", "ダーク"]) {
    await dashboard.goTo("#settings");
    await dashboard.button(theme).click();
    for (const size of [
      { width: 800, height: 560 },
      { width: 1360, height: 860 },
    ]) {
      await page.setViewportSize(size);
      await dashboard.goTo("#clips");
      await page.screenshot({
        path: test.info().outputPath(`${name}-${theme}-${size.width}.png`),
        fullPage: true,
      });
    }
  }
}

type Group = Awaited<ReturnType<typeof groupsOfFirstDay>>[number];

/** Matches that fit beside each other share a row; a match that does not fit starts the next one. */
function expectSharedColumns(groups: Group[]): void {
  const columns = new Set(groups.flatMap(({ cards }) => cards.map(({ left }) => left))).size;
  const [first, second, third] = groups;
  expect(first!.cards.length + second!.cards.length).toBeLessThanOrEqual(columns);
  expect(second!.top, "the first two share a row").toBe(first!.top);
  expect(second!.cards[0]!.left).toBeGreaterThan(first!.cards.at(-1)!.left);
  expect(groups.reduce((sum, { cards }) => sum + cards.length, 0)).toBeGreaterThan(columns);
  expect(third!.top).toBeGreaterThan(first!.top);
  expect(third!.cards[0]!.left, "the third starts in the first column").toBe(first!.cards[0]!.left);
  for (const { cards } of groups)
    for (const { width } of cards) expect(width).toBeGreaterThanOrEqual(NARROWEST_CARD);
}

test("the matches of a day share its columns of clips", async ({ dashboard, page }) => {
  // Three matches of one day: a victory and a defeat with a highlight each, then a whole match with many.
  await dashboard.open("#clips");
  const highlights = await groupsOfFirstDay(dashboard);
  expect(highlights).toHaveLength(3);
  expect(highlights.slice(0, 2).map(({ cards }) => cards.length)).toEqual([1, 1]);
  expectSharedColumns(highlights);

  await page.getByRole("tab", { name: /^全クリップ/ }).click();
  const clips = await groupsOfFirstDay(dashboard);
  expect(clips).toHaveLength(3);
  expectSharedColumns(clips);

  await screenshots(dashboard, "clips");
});
