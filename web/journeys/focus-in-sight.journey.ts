import { expect, REFUSED_ACTION, test } from "./harness/fixtures";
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

/** Opens the settings at the size, and there takes `first` steps before the theme is chosen. */
async function prepare(
  dashboard: Dashboard,
  size: (typeof SIZES)[number],
  theme: (typeof THEMES)[number][0],
  first?: () => Promise<void>,
): Promise<void> {
  await dashboard.page.setViewportSize(size);
  await dashboard.open("#settings");
  await first?.();
  await dashboard.button(theme).click();
  const chosen = THEMES.find(([label]) => label === theme)![1];
  await expect(dashboard.page.locator("html")).toHaveAttribute("data-theme", chosen);
}

/** Presses `key` until `control` has the focus, as a player who looks for it does. */
async function pressUntil(page: Page, key: string, control: Locator, presses = 200): Promise<void> {
  const reached = () => control.evaluate((element) => element === document.activeElement);
  for (let step = 0; step < presses && !(await reached()); step++) await page.keyboard.press(key);
  await expect(control).toBeFocused();
}

/**
 * The focused control is the one named, its ring is drawn, and the whole ring lies in the window once the page
 * has drawn its next frame: a control that a change pushed out of the window is brought back before that
 * frame is painted, and a look in between sees what the player never does.
 */
async function expectFocusShown(page: Page, control: Locator, what: string): Promise<void> {
  await expect(control, what).toBeFocused();
  expect(await hasRing(control), `${what}: the ring`).toBe(true);
  await expect
    .poll(async () => (await ringInWindow(page))?.share, {
      message: `${what}: the ring's share in the window`,
    })
    .toBeGreaterThan(0.999);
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

type Sampled = Window & { focusedShares?: number[]; stopSampling?: () => void };

test.describe("in the player of a whole match with many events", () => {
  test.use({ stageFlags: "--signed-in --recordings 3" });

  for (const { size, theme, name } of SETTINGS) {
    test(`playback never scrolls the focused event row out of sight, at ${size.width} in the ${name} theme`, async ({
      dashboard,
      stage,
      page,
    }) => {
      await prepare(dashboard, size, theme);
      const { clips } = await dashboard.snapshot();
      const clipsOf = (matchId: string) => clips.filter((clip) => clip.match === matchId).length;
      const [whole] = [...stage.setting.history].sort((a, b) => clipsOf(b.matchId) - clipsOf(a.matchId));
      await dashboard.goTo(`#stats/${whole!.matchId}`);
      await dashboard.link("キルだけ再生", recordingPanel(dashboard)).focus();
      await page.keyboard.press("Enter");
      const player = page.getByRole("dialog", { name: "まるごと録画" });
      await expect(dashboard.button("キルだけ再生をやめる", player)).toHaveAttribute("aria-pressed", "true");
      const list = player.getByRole("list", { name: "キル・デスとラウンド" });
      const rows = list.locator(".mp-ev");
      expect(await list.evaluate((element) => element.scrollHeight > element.clientHeight * 2)).toBe(true);

      // The list's last event row, reached by Tab, lies whole inside the list and the window.
      const last = rows.last();
      await pressUntil(page, "Tab", last);
      const shareOfFocused = () =>
        list.evaluate((element) => {
          const focused = document.activeElement!;
          if (!element.contains(focused)) return null;
          const row = focused.getBoundingClientRect();
          const frame = element.getBoundingClientRect();
          const [top, bottom] = [
            frame.top + element.clientTop,
            frame.top + element.clientTop + element.clientHeight,
          ];
          const shown = Math.min(row.bottom, bottom, innerHeight) - Math.max(row.top, top, 0);
          return Math.max(0, shown) / row.height;
        });
      expect(await shareOfFocused(), "the last row once reached").toBeGreaterThan(0.999);

      // While the video plays on past the next events, the focused row stays where it is.
      const now = list.locator(".mp-ev.now");
      const nowIndex = async () => ((await now.count()) ? Number(await now.getAttribute("data-index")) : -1);
      const start = await nowIndex();
      await list.evaluate((element) => {
        const sampled = window as Sampled;
        const shares: number[] = [];
        let frame = requestAnimationFrame(function everyFrame() {
          const row = document.activeElement!.getBoundingClientRect();
          const box = element.getBoundingClientRect();
          const top = box.top + element.clientTop;
          const shown = Math.min(row.bottom, top + element.clientHeight) - Math.max(row.top, top);
          shares.push(Math.max(0, shown) / row.height);
          frame = requestAnimationFrame(everyFrame);
        });
        sampled.focusedShares = shares;
        sampled.stopSampling = () => cancelAnimationFrame(frame);
      });
      await expect.poll(nowIndex, { timeout: 120_000 }).toBeGreaterThan(start + 1);
      const shares = await page.evaluate(() => {
        const sampled = window as Sampled;
        sampled.stopSampling!();
        return sampled.focusedShares!;
      });
      expect(shares.length).toBeGreaterThan(0);
      expect(
        Math.min(...shares),
        "the least share of the focused row while the video played",
      ).toBeGreaterThan(0.999);
      await expect(last).toBeFocused();

      // Once the focus has left the list, the list shows the current event at once, and follows it again. The
      // video waits meanwhile, so that no next event does it in the list's place.
      const currentInSight = () =>
        list.evaluate((element) => {
          const row = element.querySelector(".now")!.getBoundingClientRect();
          const top = element.getBoundingClientRect().top + element.clientTop;
          return row.top >= top - 0.5 && row.bottom <= top + element.clientHeight + 0.5;
        });
      const video = player.locator("video");
      await video.evaluate((element: HTMLVideoElement) => element.pause());
      expect(await currentInSight(), "the current row, while the focus is on the last").toBe(false);
      await page.keyboard.press("Tab");
      expect(await shareOfFocused()).toBeNull();
      expect(await currentInSight(), "the current row, once the focus has left the list").toBe(true);
      await video.evaluate((element: HTMLVideoElement) => element.play());
      const left = await nowIndex();
      await expect.poll(nowIndex, { timeout: 120_000 }).toBeGreaterThan(left);
      expect(await currentInSight(), "the current row is in the list's sight").toBe(true);
    });
  }
});

test.describe("on the admin screen", () => {
  test.use({ stageFlags: "--admin" });

  // A browser on a busy machine draws late, and the refusal can be drawn before the first frame after the
  // focus's return to the button.
  const cases = [
    ...SETTINGS.map((setting) => ({ ...setting, late: false })),
    { ...SETTINGS.at(-1)!, late: true },
  ];
  for (const { size, theme, name, late } of cases) {
    test(`a refusal's note drawn above the focused button leaves it in sight, at ${size.width} in the ${name} theme${late ? ", its frames late" : ""}`, async ({
      dashboard,
      stage,
      page,
      allowErrors,
    }) => {
      allowErrors(REFUSED_ACTION);
      // The account brings its own theme, so the theme is chosen once signed in.
      await prepare(dashboard, size, theme, async () => {
        const account = dashboard.main.locator("section", { hasText: "Kivra アカウント" });
        await dashboard.button("Google でログイン", account).click();
        await stage.command("visit-login");
        await expect(account).toContainText("ログイン済み");
      });
      await dashboard.goTo("#admin");
      const invites = dashboard.main.locator("section", {
        has: page.getByRole("heading", { name: "招待コード" }),
      });
      const rows = invites.getByRole("listitem").filter({ has: dashboard.button("取り消す") });
      for (let count = 1; count <= 8; count++) {
        await invites.locator('[name="memo"]').fill(`招待 ${count}`);
        await dashboard.button("発行する", invites).click();
        await expect(rows).toHaveCount(count);
      }

      // The first button below the window's edge, reached by Tab: the window scrolls it just into sight, below
      // the panel's start, where the note goes.
      const buttons = rows.getByRole("button", { name: "取り消す", exact: true });
      const below = await buttons.evaluateAll((all) =>
        all.findIndex((button) => button.getBoundingClientRect().bottom > innerHeight),
      );
      expect(below, "a button below the window's edge").toBeGreaterThanOrEqual(0);
      const button = buttons.nth(below);
      await invites.locator('[name="memo"]').focus();
      await pressUntil(page, "Tab", button);
      expect(
        await invites.evaluate((panel) => panel.getBoundingClientRect().top),
        "the panel's start",
      ).toBeGreaterThan(0);

      // Scrolled away from by the player, it stays out of sight when the page's content moves.
      await page.keyboard.press("Home");
      await expect.poll(() => page.evaluate(() => scrollY)).toBe(0);
      expect((await ringInWindow(page))!.share).toBeLessThan(1);
      await page.setViewportSize({ ...size, width: size.width - 20 });
      await page.evaluate(
        () => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))),
      );
      expect(await page.evaluate(() => scrollY), "the window, left where the player scrolled it").toBe(0);
      await page.setViewportSize(size);
      await page.keyboard.press("Shift+Tab");
      await page.keyboard.press("Tab");
      await expectFocusShown(page, button, "the button, reached again");

      if (late)
        await page.evaluate(() => {
          // The next frame comes only once the refusal is drawn: its callbacks, then the page's observers.
          const request = requestAnimationFrame;
          const held: FrameRequestCallback[] = [];
          window.requestAnimationFrame = (callback) => held.push(callback);
          new MutationObserver((_, watch) => {
            const notes = [...document.querySelectorAll('[role="alert"]')];
            if (!notes.some((note) => note.textContent?.includes("操作を完了できませんでした"))) return;
            watch.disconnect();
            window.requestAnimationFrame = request;
            for (const callback of held.splice(0)) request(callback);
          }).observe(document.body, { childList: true, subtree: true, characterData: true });
        });
      await stage.addFault({ path: "/api/admin/invites/", status: 500, times: 1 });
      await page.keyboard.press("Enter");
      const question = page.getByRole("dialog");
      await page.keyboard.press("Tab");
      await expect(dashboard.button("取り消す", question)).toBeFocused();
      await page.keyboard.press("Enter");
      await expect(question).toBeHidden();
      await expect(invites.getByText(/^操作を完了できませんでした。/)).toBeVisible();
      await expectFocusShown(page, button, "the refused button");
      await expect(rows).toHaveCount(8);
      await page.screenshot({ path: test.info().outputPath(`refused-${size.width}-${name}.png`) });
    });
  }
});

for (const [theme, name] of THEMES) {
  test(`the focus stays on a control in sight when the window narrows and widens past the side menu's width, in the ${name} theme`, async ({
    dashboard,
    page,
  }) => {
    const [narrow, wide] = SIZES;
    await prepare(dashboard, wide!, theme);
    const link = page.getByRole("navigation", { name: "メインメニュー" }).getByRole("link", { name: "設定" });
    const menu = dashboard.button("メニュー");
    await page.keyboard.press("Shift+Tab");
    await pressUntil(page, "Shift+Tab", link);
    await page.setViewportSize(narrow!);
    await expectFocusShown(page, menu, "narrowed");
    await page.setViewportSize(wide!);
    await expectFocusShown(page, link, "widened");
  });
}

type Resized = Window & { focusOnResize?: Promise<string> };

for (const [theme, name] of THEMES) {
  test(`a window widened past the side menu's width hands the focus on from メニュー also when the browser dropped it first, in the ${name} theme`, async ({
    dashboard,
    page,
  }) => {
    const [narrow, wide] = SIZES;
    await prepare(dashboard, narrow!, theme);
    const link = page.getByRole("navigation", { name: "メインメニュー" }).getByRole("link", { name: "設定" });
    const menu = dashboard.button("メニュー");
    await pressUntil(page, "Shift+Tab", menu);
    // The resize event comes before the page is told that the width crossed the menu's: there the hidden
    // button loses the focus, as the browser may drop it before it tells of the change.
    await page.evaluate(() => {
      (window as Resized).focusOnResize = new Promise((told) =>
        addEventListener(
          "resize",
          () => {
            const focused = document.activeElement as HTMLElement;
            if (!focused.checkVisibility()) focused.blur();
            told(document.activeElement === document.body ? "dropped" : "kept");
          },
          { once: true },
        ),
      );
    });
    await page.setViewportSize(wide!);
    expect(await page.evaluate(() => (window as Resized).focusOnResize)).toBe("dropped");
    await expectFocusShown(page, link, "widened");
  });
}
