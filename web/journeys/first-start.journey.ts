import { expect, test } from "./harness/fixtures";

test("first start, signed out", async ({ dashboard, stage, page }) => {
  await dashboard.open();
  await expect(page).toHaveTitle("ダッシュボード | Kivra");
  await expect(page.locator("#side-account")).toHaveText("未ログイン");
  await expect(page.locator("#side-status")).toHaveText("試合 0 件・クリップ 0 本");
  await expect(page.locator(".sidebar [data-recording-status]")).toHaveText("録画待機中");
  await expect(dashboard.link("管理")).toBeHidden();
  await expect(page.locator("#mobile-account")).toBeHidden();

  // Signed out, the service's history is not the user's to see, and the banner offers the way in.
  const banner = page.locator("#auth-banner");
  await expect(banner).toContainText("未ログイン");
  await expect(dashboard.button("Google でログイン", banner)).toBeEnabled();
  await expect(dashboard.main.getByRole("heading", { name: "ダッシュボード" })).toBeVisible();
  await expect(dashboard.main).toContainText("取得済みの試合がありません。");
  await expect(dashboard.main).toContainText("表示できる試合がありません。");
  expect(stage.setting.history).toHaveLength(60);

  await dashboard.link("設定", page.getByRole("navigation", { name: "メインメニュー" })).click();
  await expect(page).toHaveTitle("設定 | Kivra");
  await expect(banner).toBeHidden();
  await expect(dashboard.main.getByText(stage.setting.saveDir, { exact: true })).toBeVisible();
  await expect(dashboard.main.getByRole("heading", { name: "録画", exact: true })).toBeVisible();
  await expect(dashboard.button("録画設定を保存")).toBeDisabled();
  await expect(dashboard.button("上限を保存")).toBeDisabled();
  await expect(dashboard.button("ダーク")).toHaveAttribute("aria-pressed", "true");
  await expect(page.locator("html")).toHaveAttribute("data-theme", "dark");
  await expect(dashboard.main.getByRole("heading", { name: "アプリの更新" })).toBeHidden();

  const account = dashboard.main.locator("section", { hasText: "Kivra アカウント" });
  await expect(account).toContainText("未ログイン");
  await expect(account).toContainText(
    "登録するには、管理者にメールアドレスを追加してもらうか、招待コードを入力してください。",
  );
  await expect(dashboard.button("Google でログイン", account)).toBeEnabled();
  await page.screenshot({ path: test.info().outputPath("settings.png"), fullPage: true });
});

test("a page left open over a restart says that the application does not answer, and keeps what it shows", async ({
  dashboard,
  stage,
  page,
  allowErrors,
}) => {
  // Chromium logs each refused request itself; the page's own code has nothing to add.
  allowErrors(/^Failed to load resource: net::ERR_CONNECTION_REFUSED /);
  await dashboard.open("#overview");
  const shown = await dashboard.main.innerText();
  await stage.restartApp({ keepWindow: true });
  const refused = page.waitForEvent("requestfailed", (request) => request.url().endsWith("/api/auth/status"));
  // As a window that is shown again does, with the application away.
  await page.evaluate(() => document.dispatchEvent(new Event("visibilitychange")));
  await refused;
  await expect(page.getByText("アプリが応答していません")).toBeVisible();
  expect(await dashboard.main.innerText()).toBe(shown);
});

test("an answer that a journey gives in the application's place is still asked when the application quits", async ({
  dashboard,
  stage,
  page,
}) => {
  let over = false;
  await page.route("**/api/desktop", async (route) => {
    if (over) await stage.closed;
    await route.fulfill({ response: await route.fetch() });
  });
  await dashboard.open("#settings");
  await expect(page.locator(".sidebar [data-recording-status]")).toHaveText("録画待機中");
  over = true;
  // The page's next poll is answered only once the application has gone: that must not fail the journey.
  await page.waitForRequest("**/api/desktop");
});
