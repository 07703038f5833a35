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

test("the matches of a day share its columns of clips", async ({ dashboard, page }) => {
  // Three matches of one day, each with one highlight and two clips in all.
  await dashboard.open("#clips");
  const highlights = await groupsOfFirstDay(dashboard);
  expect(highlights.map(({ cards }) => cards.length)).toEqual([1, 1, 1]);
  expect(new Set(highlights.map(({ top }) => top)).size, "the three share a row").toBe(1);
  expect(new Set(highlights.map(({ cards }) => cards[0]!.left)).size).toBe(3);

  await page.getByRole("tab", { name: /^全クリップ/ }).click();
  const clips = await groupsOfFirstDay(dashboard);
  expect(clips.map(({ cards }) => cards.length)).toEqual([2, 2, 2]);
  const [first, second, third] = clips;
  // Four columns: two matches side by side, and the third below, in the same columns as the first.
  expect(second!.top).toBe(first!.top);
  expect(third!.top).toBeGreaterThan(first!.top);
  expect(third!.cards.map(({ left }) => left)).toEqual(first!.cards.map(({ left }) => left));
  for (const { cards } of [...highlights, ...clips])
    for (const { width } of cards) expect(width).toBeGreaterThanOrEqual(NARROWEST_CARD);

  await screenshots(dashboard, "clips");
});
