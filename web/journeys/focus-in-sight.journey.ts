import { expect, test } from "./harness/fixtures";
import type { Locator, Page } from "@playwright/test";
import type { Dashboard } from "./harness/dashboard";
import { hasRing, ringInWindow } from "./harness/focus";

// Every journey here is played at a narrow and a wide window, in either theme.
const SIZES = [
  { width: 800, height: 600 },
  { width: 1280, height: 800 },
];
const THEMES = [
  ["ライト", "light"],
  ["ダーク", "dark"],
] as const;
const SETTINGS = SIZES.flatMap((size) => THEMES.map(([theme, name]) => ({ size, theme, name })));

async function prepare(dashboard: Dashboard, size: (typeof SIZES)[number], theme: string): Promise<void> {
  await dashboard.page.setViewportSize(size);
  await dashboard.open("#settings");
  await dashboard.button(theme).click();
}

/** Presses `key` until `control` has the focus, as a player who looks for it does. */
async function pressUntil(page: Page, key: string, control: Locator, presses = 200): Promise<void> {
  const reached = () => control.evaluate((element) => element === document.activeElement);
  for (let step = 0; step < presses && !(await reached()); step++) await page.keyboard.press(key);
  await expect(control).toBeFocused();
}

/** The focused control is the one named, its ring is drawn, and the whole ring lies in the window. */
async function expectFocusShown(page: Page, control: Locator, what: string): Promise<void> {
  await expect(control, what).toBeFocused();
  expect(await hasRing(control), `${what}: the ring`).toBe(true);
  expect((await ringInWindow(page))?.share, `${what}: the ring's share in the window`).toBeGreaterThan(0.999);
}

const recordingPanel = (dashboard: Dashboard) =>
  dashboard.main.locator("section", { has: dashboard.page.getByRole("heading", { name: "試合録画" }) });

test.describe("in the player of a whole recording", () => {
  test.use({ stageFlags: "--signed-in --recordings 2" });

  for (const { size, theme, name } of SETTINGS) {
    test(`a deletion hands the focus to the screen beneath, in sight with its ring, at ${size.width} in the ${name} theme`, async ({
      dashboard,
      stage,
      page,
    }) => {
      const [newest] = stage.setting.history;
      await prepare(dashboard, size, theme);
      await dashboard.goTo(`#stats/${newest!.matchId}`);
      const opener = dashboard.link(/まるごと録画/, recordingPanel(dashboard));
      const player = page.getByRole("dialog", { name: "まるごと録画" });
      const confirmation = page.getByRole("dialog", { name: /を削除しますか？$/ });
      await opener.focus();

      // The saved clips one by one, from the list of the player that shows the recording, by keys alone. The
      // player closes, so that the file is not in use, and the focus goes back to what opened it.
      for (const left of [2, 1]) {
        const what = `a saved clip with ${left} saved`;
        await page.keyboard.press("Enter");
        await expect(player, what).toBeVisible();
        const saved = player.locator("summary", { hasText: "切り出し済みクリップ" });
        await expect(saved).toHaveText(`切り出し済みクリップ（${left} 本）`);
        await pressUntil(page, "Tab", saved);
        await page.keyboard.press("Enter");
        await page.keyboard.press("Tab");
        await expect(player.getByRole("button", { name: / を削除$/ }).first(), what).toBeFocused();
        await page.keyboard.press("Enter");
        await expect(dashboard.button("キャンセル", confirmation)).toBeFocused();
        await page.keyboard.press("Tab");
        await page.keyboard.press("Enter");
        await expect(confirmation, what).toBeHidden();
        await expect(player, what).toBeHidden();
        await expect(page.getByRole("status").filter({ hasText: "削除しました。" })).toBeAttached();
        await expectFocusShown(page, opener, what);
      }

      // The recording itself, from the player's header: its panel goes, and the match's heading takes the focus.
      await page.keyboard.press("Enter");
      await expect(player.locator(".mp-events")).toBeVisible();
      await expect(player.locator("summary", { hasText: "切り出し済みクリップ" })).toHaveCount(0);
      const deletion = dashboard.button("録画を削除", player);
      await pressUntil(page, "Shift+Tab", deletion);
      await page.keyboard.press("Enter");
      await page.keyboard.press("Tab");
      await page.keyboard.press("Enter");
      await expect(confirmation).toBeHidden();
      await expect(player).toBeHidden();
      await expect(recordingPanel(dashboard)).toHaveCount(0);
      await expectFocusShown(page, dashboard.main.getByRole("heading", { level: 1 }), "the recording");
      await page.screenshot({ path: test.info().outputPath(`recording-deleted-${size.width}-${name}.png`) });
    });
  }
});
