import { expect, test } from "./harness/fixtures";
import { hasRing } from "./harness/focus";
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

test("a revoked invite and a removed address hand the focus to the next row, and the last to the list's heading", async ({
  dashboard,
  stage,
  page,
}) => {
  await dashboard.open("#settings");
  await dashboard.button("ライト").click();
  const account = dashboard.main.locator("section", { hasText: "Kivra アカウント" });
  await dashboard.button("Google でログイン", account).click();
  await stage.command("visit-login");
  await expect(account).toContainText("ログイン済み");
  await dashboard.goTo("#admin");

  const panelOf = (title: string) =>
    dashboard.main.locator("section", { has: page.getByRole("heading", { name: title }) });
  const invites = panelOf("招待コード");
  const emails = panelOf("登録してよいメールアドレス");
  for (const memo of ["一人目", "二人目"]) {
    await invites.locator('[name="memo"]').fill(memo);
    await dashboard.button("発行する", invites).click();
    await expect(invites.getByRole("listitem").filter({ hasText: memo })).toHaveCount(1);
  }
  for (const address of ["hayate@gmail.com", "kaede@gmail.com"]) {
    await emails.locator('[name="email"]').fill(address);
    await dashboard.button("追加する", emails).click();
    await expect(emails.getByRole("listitem").filter({ hasText: address })).toHaveCount(1);
  }

  // Each row's button from the keyboard, confirmed by Tab and Enter: the first row's hands the focus to the
  // row below it, whose own hands it to the heading above the list, since no row below has one.
  for (const { panel, label, title } of [
    { panel: invites, label: "取り消す", title: "招待コード" },
    { panel: emails, label: "外す", title: "登録してよいメールアドレス" },
  ]) {
    const rows = panel.getByRole("listitem").filter({ has: dashboard.button(label) });
    await expect(rows).toHaveCount(2);
    const [first, second] = await rows.evaluateAll((items) =>
      items.map((item) => item.querySelector("strong")!.textContent!),
    );
    const press = async (name: string) => {
      await dashboard.button(label, panel.getByRole("listitem").filter({ hasText: name })).press("Enter");
      const question = page.getByRole("dialog");
      await page.keyboard.press("Tab");
      await expect(dashboard.button(label, question)).toBeFocused();
      await page.keyboard.press("Enter");
      await expect(question).toBeHidden();
    };
    await press(first!);
    const heir = dashboard.button(label, rows);
    await expect(rows).toHaveCount(1);
    await expect(heir, `${label}: the next row's button`).toBeFocused();
    expect(await hasRing(heir)).toBe(true);

    await press(second!);
    const heading = panel.getByRole("heading", { name: title });
    await expect(rows).toHaveCount(0);
    await expect(heading, `${label}: the list's heading`).toBeFocused();
    expect(await hasRing(heading)).toBe(true);
  }
  await page.screenshot({ path: test.info().outputPath("admin-heading-focused.png") });
});
