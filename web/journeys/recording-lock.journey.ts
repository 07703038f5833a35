import { expect, test } from "./harness/fixtures";

test.use({ stageFlags: "--game" });

test("settings locked while recording", async ({ dashboard, stage, page }) => {
  await dashboard.open("#settings");
  const badge = page.locator(".sidebar [data-recording-status]");
  const recordingPanel = dashboard.main.locator("section", {
    has: page.getByRole("heading", { name: "録画", exact: true }),
  });
  const locked = recordingPanel.getByText("録画の保存が終わると変更できます。");
  const lockedControls = [
    dashboard.field("target"),
    dashboard.field("preset"),
    recordingPanel.getByRole("checkbox", { name: "マイク", exact: true }),
    dashboard.button("保存先を変更"),
  ];
  await expect(badge).toHaveText("試合の開始を待っています");
  await expect(locked).toBeHidden();
  for (const control of lockedControls) await expect(control).toBeEnabled();

  await stage.command("begin-match");
  await expect(badge).toHaveText("録画中");
  await expect(badge).toHaveAttribute("data-active", "");
  await expect(locked).toBeVisible();
  for (const control of lockedControls) await expect(control).toBeDisabled();
  await expect(dashboard.button("録画設定を保存")).toBeDisabled();
  // What does not touch the recording stays open.
  await expect(dashboard.button("フォルダーを開く")).toBeEnabled();
  await expect(dashboard.field("limit_gb")).toBeEnabled();
  await expect(dashboard.button("ライト")).toBeEnabled();
  await page.screenshot({ path: test.info().outputPath("recording.png") });

  await stage.command("end-match");
  await expect(badge).toHaveText("試合の開始を待っています");
  await expect(locked).toBeHidden();
  for (const control of lockedControls) await expect(control).toBeEnabled();
  await dashboard.field("target").selectOption("primary_monitor");
  await dashboard.button("録画設定を保存").click();
  await expect(dashboard.main.getByText("録画設定を保存しました。")).toBeVisible();
});
