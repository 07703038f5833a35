import { expect, test } from "./harness/fixtures";
import { MARKUP } from "./harness/markup";

test.use({ stageFlags: "--admin" });

test("issue and revoke an invite as an administrator", async ({ dashboard, stage, page }) => {
  await dashboard.open("#settings");
  const account = dashboard.main.locator("section", { hasText: "Kivra アカウント" });
  await dashboard.button("Google でログイン", account).click();
  await stage.command("visit-login");
  await expect(account).toContainText("ログイン済み");

  const menu = page.getByRole("navigation", { name: "メインメニュー" });
  await dashboard.link("管理", menu).click();
  await expect(page).toHaveTitle("管理 | Kivra");
  const invites = dashboard.main.locator("section", {
    has: page.getByRole("heading", { name: "招待コード" }),
  });
  await expect(invites).toContainText("まだ招待コードはありません。");
  await expect(dashboard.main).toContainText("まだメールアドレスが追加されていません。");

  await invites.locator('[name="seats"]').fill("3");
  await invites.locator('[name="days"]').fill("30");
  await invites.locator('[name="memo"]').fill(MARKUP);
  await dashboard.button("発行する", invites).click();
  const code = invites.getByLabel(/発行した招待コード/);
  await expect(code).not.toHaveValue("");
  await expect(code).toHaveAttribute("readonly");
  await expect(invites.locator('[name="memo"]')).toHaveValue("");

  const row = invites.getByRole("listitem").filter({ hasText: MARKUP });
  await expect(row).toHaveCount(1);
  await expect(row).toContainText("使える");
  await expect(row).toContainText("使用済み 0 人 · 残り 3 席");
  await page.screenshot({ path: test.info().outputPath("admin.png") });

  await dashboard.button("取り消す", row).click();
  const question = page.getByRole("dialog");
  await expect(question).toContainText(`招待コード「${MARKUP}」を取り消しますか？`);
  await dashboard.button("取り消す", question).click();
  await expect(row).toContainText("取り消し");
  await expect(dashboard.button("取り消す", row)).toBeHidden();
  await expect(row).not.toContainText("残り");

  // The code exists only while the screen is shown; the list comes back from the service.
  await dashboard.goTo("#settings");
  await dashboard.goTo("#admin");
  await expect(row).toContainText("取り消し");
  await expect(invites.getByText("発行した招待コード")).toBeHidden();
});
