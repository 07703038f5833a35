import { expect, REFUSED_ACTION, test } from "./harness/fixtures";
import { accountPanel, register, signIn } from "./harness/account";

test.use({ stageFlags: "--no-riot-id" });

test("sign in, register and choose a Riot ID, sign out, and nothing of the account remains", async ({
  dashboard,
  stage,
  page,
}) => {
  await dashboard.open("#settings");
  const account = accountPanel(dashboard);
  // Each button of the sign-in hands the focus on to the one that takes its place.
  await dashboard.button("Google でログイン", account).click();
  await expect(dashboard.button("やめる", account)).toBeFocused();
  await dashboard.button("やめる", account).click();
  await expect(dashboard.button("Google でログイン", account)).toBeFocused();
  // Signing in reloads the library, which the screen waits for.
  await signIn(dashboard, stage);
  await expect(dashboard.button("ログアウト", account)).toBeFocused();

  await expect(account).toContainText("はやて");
  await expect(account).toContainText("hayate@example.com");
  await expect(page.locator("#side-account")).toHaveText("Riot ID 未登録");
  const riotIds = dashboard.main.locator("section", { has: page.getByRole("heading", { name: "Riot ID" }) });
  await expect(riotIds).toContainText("Riot ID を登録してください。");
  await page.screenshot({ path: test.info().outputPath("signed-in.png"), fullPage: true });

  await register(dashboard, "Hayate#JP1");
  const hayate = riotIds.getByRole("listitem").filter({ hasText: "Hayate#JP1" });
  await expect(hayate).toContainText("選択中");
  await expect(page.locator("#side-account")).toHaveText("Hayate#JP1");
  await register(dashboard, "Kaede#JP2");
  const kaede = riotIds.getByRole("listitem").filter({ hasText: "Kaede#JP2" });
  await expect(riotIds.getByRole("listitem")).toHaveCount(2);
  await expect(hayate).toContainText("選択中");

  await dashboard.button("選ぶ", kaede).click();
  await expect(kaede).toContainText("選択中");
  await expect(hayate).not.toContainText("選択中");
  await expect(dashboard.button("選ぶ", kaede)).toBeHidden();
  await expect(dashboard.button("外す", kaede)).toBeFocused();
  await expect(account).toContainText("選んでいる Riot ID Kaede#JP2");
  await expect(page.locator("#side-account")).toHaveText("Kaede#JP2");
  await dashboard.button("選ぶ", hayate).click();
  await expect(account).toContainText("選んでいる Riot ID Hayate#JP1");

  // The chosen player's history is the dashboard's now.
  await dashboard.goTo("#overview");
  await expect(page.locator("#side-status")).toHaveText(
    new RegExp(`^試合 ${stage.setting.history.length} 件`),
  );
  await expect(page.locator("#auth-banner")).toBeHidden();

  await dashboard.goTo("#settings");
  await dashboard.button("ログアウト", account).click();
  await expect(account).toContainText("未ログイン");
  await expect(dashboard.button("Google でログイン", account)).toBeEnabled();
  await expect(dashboard.button("Google でログイン", account)).toBeFocused();
  await expect(page.getByRole("heading", { name: "Riot ID" })).toBeHidden();

  const traces = ["はやて", "hayate@example.com", "Hayate#JP1", "Kaede#JP2"];
  const expectNoTrace = async () => {
    await expect(page.locator("#side-account")).toHaveText("未ログイン");
    await expect(page.locator("#side-status")).toHaveText("試合 0 件・クリップ 0 本");
    for (const hash of ["#settings", "#overview", "#stats", "#clips", "#analysis"]) {
      await dashboard.goTo(hash);
      await expect(dashboard.main).not.toContainText("読み込み中");
      const text = await page.locator("body").innerText();
      for (const trace of traces) expect(text, `${hash} shows ${trace}`).not.toContain(trace);
    }
  };
  await expectNoTrace();
  await dashboard.reload();
  await expectNoTrace();
  await stage.restartApp();
  await dashboard.open("#settings");
  await expect(account).toContainText("未ログイン");
  await expectNoTrace();
});

test("a refused search shows the reason and keeps what was typed", async ({
  dashboard,
  stage,
  page,
  allowErrors,
}) => {
  allowErrors(REFUSED_ACTION);
  await dashboard.open("#settings");
  await signIn(dashboard, stage);
  const alert = dashboard.main.getByRole("alert");
  const search = async (riotId: string) => {
    await dashboard.field("riot_id").fill(riotId);
    await dashboard.button("検索").click();
  };

  await search("Nobody#0000");
  await expect(alert).toHaveText("その Riot ID が見つかりませんでした。名前とタグを確かめてください。");
  await expect(dashboard.field("riot_id")).toHaveValue("Nobody#0000");

  await stage.addFault({ path: "/api/riot-ids/search", status: 503, code: "maintenance", times: 1 });
  await search("Kaede#JP2");
  await expect(alert).toHaveText(
    "サーバーはメンテナンス中です。しばらく待ってから、もう一度お試しください。",
  );
  await expect(dashboard.field("riot_id")).toHaveValue("Kaede#JP2");
  await expect(page.getByText("登録する Riot ID")).toBeHidden();

  // The next action clears the message.
  await dashboard.button("検索").click();
  await expect(page.getByText("登録する Riot ID")).toBeVisible();
  await expect(alert).toBeHidden();
});
