import { readFile } from "node:fs/promises";
import { expect, test } from "./harness/fixtures";
import type { Dashboard } from "./harness/dashboard";

const checkbox = (dashboard: Dashboard, name: string) =>
  dashboard.main.getByRole("checkbox", { name, exact: true });

async function expectChangedSettings(dashboard: Dashboard): Promise<void> {
  const { page } = dashboard;
  await expect(dashboard.field("target")).toHaveValue("primary_monitor");
  await expect(dashboard.field("preset")).toHaveValue("custom");
  await expect(dashboard.field("resolution")).toHaveValue("720p");
  await expect(dashboard.field("fps")).toHaveValue("45");
  await expect(dashboard.field("bitrate_kbps")).toHaveValue("4000");
  await expect(checkbox(dashboard, "Discord")).not.toBeChecked();
  await expect(checkbox(dashboard, "マイク")).toBeChecked();
  await expect(checkbox(dashboard, "ゲーム音")).toBeChecked();
  await expect(checkbox(dashboard, "デスマッチ")).not.toBeChecked();
  await expect(checkbox(dashboard, "スパイクラッシュ")).not.toBeChecked();
  await expect(checkbox(dashboard, "コンペティティブ")).toBeChecked();
  await expect(dashboard.field("limit_gb")).toHaveValue("150");
  await expect(checkbox(dashboard, "キル集に Discord の音声を入れる")).not.toBeChecked();
  await expect(dashboard.button("ライト")).toHaveAttribute("aria-pressed", "true");
  await expect(page.locator("html")).toHaveAttribute("data-theme", "light");
  await expect(dashboard.button("録画設定を保存")).toBeDisabled();
  await expect(dashboard.button("上限を保存")).toBeDisabled();
}

test("change and save each setting and see it after a reload", async ({ dashboard, stage, page }) => {
  await dashboard.open("#settings");
  const saveRecording = dashboard.button("録画設定を保存");

  await dashboard.field("target").selectOption({ label: "メインモニター全体" });
  await expect(saveRecording).toBeEnabled();
  await dashboard.field("preset").selectOption({ label: "容量節約" });
  await page.getByText("画質の詳細").click();
  await expect(dashboard.field("resolution")).toHaveValue("720p");
  await expect(dashboard.field("fps")).toHaveValue("30");
  await expect(dashboard.field("bitrate_kbps")).toHaveValue("4000");
  await dashboard.field("fps").fill("45");
  await expect(dashboard.field("preset")).toHaveValue("custom");
  await checkbox(dashboard, "Discord").uncheck();
  await checkbox(dashboard, "マイク").check();
  await checkbox(dashboard, "デスマッチ").uncheck();
  await checkbox(dashboard, "スパイクラッシュ").uncheck();
  await saveRecording.click();
  await expect(dashboard.main.getByText("録画設定を保存しました。")).toBeVisible();
  await expect(saveRecording).toBeDisabled();

  await dashboard.field("limit_gb").fill("150");
  await dashboard.button("上限を保存").click();
  await expect(dashboard.main.getByText("容量の上限を保存しました。")).toBeVisible();

  await checkbox(dashboard, "キル集に Discord の音声を入れる").uncheck();
  await dashboard.button("ライト").click();
  await expect(page.locator("html")).toHaveAttribute("data-theme", "light");
  // The two that are sent at once have been taken once a later poll has seen them.
  await dashboard.nextPoll();
  await expectChangedSettings(dashboard);

  await dashboard.reload();
  await expectChangedSettings(dashboard);

  // What was saved is in the file, so it outlasts the application too.
  const config = JSON.parse(await readFile(stage.setting.configFile, "utf8"));
  expect(config.recording).toMatchObject({
    target: "primary_monitor",
    quality: { resolution: "720p", fps: 45, bitrate_kbps: 4000 },
    audio: { game: true, discord: false, microphone: true },
  });
  expect(config.recording.modes).not.toContain("deathmatch");
  await stage.restartApp();
  await dashboard.open("#settings");
  await expectChangedSettings(dashboard);
});
