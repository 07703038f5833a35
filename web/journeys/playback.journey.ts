import { expect, test } from "./harness/fixtures";
import type { Locator } from "@playwright/test";
import { readdir, readFile, rm, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { Dashboard } from "./harness/dashboard";

// Two short painted matches, newest first: a 2-0 victory with a clip in each of its two rounds, and a 1-2
// defeat with a clip in each of its first two rounds.
test.use({ stageFlags: "--signed-in --recordings 2" });

const videoOf = (dialog: Locator) => dialog.locator("video");
const timeOf = (dialog: Locator) => videoOf(dialog).evaluate((video: HTMLVideoElement) => video.currentTime);

async function expectPlaying(dialog: Locator): Promise<void> {
  await expect
    .poll(() => videoOf(dialog).evaluate((video: HTMLVideoElement) => !video.paused && video.readyState >= 2))
    .toBe(true);
}

async function pause(dashboard: Dashboard, dialog: Locator): Promise<number> {
  await dashboard.button("一時停止", dialog).click();
  await expect(dashboard.button("再生", dialog)).toBeVisible();
  return timeOf(dialog);
}

async function openAllClips(dashboard: Dashboard): Promise<Locator> {
  await dashboard.open("#clips");
  await dashboard.page.getByRole("tab", { name: /^全クリップ/ }).click();
  const plays = dashboard.main.getByRole("button", { name: /を再生$/ });
  await expect(plays).toHaveCount(4);
  return plays;
}

test("a clip plays, seeks and moves on to the next one by keyboard", async ({ dashboard, page }) => {
  const plays = await openAllClips(dashboard);
  const firstTitle = (await plays.first().getAttribute("aria-label"))!.replace(/を再生$/, "");
  await plays.first().click();
  const dialog = page.getByRole("dialog");
  await expect(dialog.getByRole("heading", { level: 2 })).toHaveText(firstTitle);
  await expect(dashboard.button("閉じる", dialog)).toBeFocused();
  await expectPlaying(dialog);

  // The clip is a window of the whole recording, and seeking stays inside it.
  const clipId = (await plays.first().getAttribute("data-focus-key"))!.replace(/^play:/, "");
  const clip = (await dashboard.snapshot()).clips.find(({ id }) => id === clipId)!;
  const paused = await pause(dashboard, dialog);
  const ahead = Math.min(paused + 5, clip.end!);
  await page.keyboard.press("ArrowRight");
  await expect.poll(() => timeOf(dialog)).toBeCloseTo(ahead, 1);
  await page.keyboard.press("ArrowLeft");
  await expect.poll(() => timeOf(dialog)).toBeCloseTo(Math.max(ahead - 5, clip.start!), 1);

  await expect(dashboard.button("前へ", dialog)).toBeDisabled();
  await page.keyboard.press("n");
  await expect(dashboard.button("前へ", dialog)).toBeEnabled();
  await expectPlaying(dialog);
  await page.keyboard.press("p");
  await expect(dialog.getByRole("heading", { level: 2 })).toHaveText(firstTitle);
  await expect(dashboard.button("前へ", dialog)).toBeDisabled();

  await page.keyboard.press("Escape");
  await expect(dialog).toBeHidden();
  await expect(plays.first()).toBeFocused();
});

test("a star survives a reload", async ({ dashboard, page }) => {
  const plays = await openAllClips(dashboard);
  const title = (await plays.nth(1).getAttribute("aria-label"))!.replace(/を再生$/, "");
  await plays.nth(1).click();
  const dialog = page.getByRole("dialog");
  const star = dashboard.button("お気に入り", dialog);
  await expect(star).toHaveAttribute("aria-pressed", "false");
  const saved = page.waitForResponse((answer) => answer.url().endsWith("/api/prefs") && answer.ok());
  await star.click();
  await expect(star).toHaveAttribute("aria-pressed", "true");
  await saved;
  await page.keyboard.press("Escape");
  await expect(dialog).toBeHidden();

  // Favourites are kept for the account by the application, not by the page.
  await dashboard.reload();
  await dashboard.goTo("#clips");
  await page.getByRole("tab", { name: /^全クリップ/ }).click();
  await dashboard.main.locator(".toolbar > .toggle", { hasText: "お気に入り" }).click();
  await expect(plays).toHaveCount(1);
  await expect(plays).toHaveAttribute("aria-label", `${title}を再生`);
});

test("a whole recording skips its buy phases, and plays its kills only", async ({
  dashboard,
  stage,
  page,
}) => {
  const [newest] = stage.setting.history;
  await dashboard.open(`#stats/${newest!.matchId}`);
  const dialog = page.getByRole("dialog");
  await dashboard.link(/まるごと録画/, dashboard.main.locator("section", { hasText: "試合録画" })).click();
  await expect(dialog.getByRole("heading", { level: 2 })).toHaveText("まるごと録画");
  // The recording opens in its first buy phase, 0 to 8 s.
  await expect(dialog.getByText("購入フェーズを飛ばしました")).toBeVisible();
  await expect.poll(() => timeOf(dialog)).toBeGreaterThanOrEqual(8);
  await expectPlaying(dialog);
  await page.keyboard.press("Escape");
  await expect(dialog).toBeHidden();

  // Kills at 11.9 and 13.9 s make one burst, the kill at 33.9 s another.
  await dashboard.link("キルだけ再生").click();
  const status = dialog.locator(".mp-hl-status");
  await expect(dashboard.button("キルだけ再生をやめる", dialog)).toHaveAttribute("aria-pressed", "true");
  await expect(status).toHaveText("1 / 2（2キル）");
  expect(await timeOf(dialog)).toBeGreaterThanOrEqual(6.5);
  await expect(status).toHaveText("2 / 2（1キル）", { timeout: 120_000 });
  expect(await timeOf(dialog)).toBeGreaterThanOrEqual(28.5);
  await expect(dialog.getByText("キルをすべて再生しました")).toBeVisible({ timeout: 120_000 });
  await expect(status).toBeHidden();
  await expect(dashboard.button("キルだけ再生", dialog)).toHaveAttribute("aria-pressed", "false");
});

test("a killreel is made with its progress shown, then played", async ({ dashboard, stage, page }) => {
  const [newest] = stage.setting.history;
  await dashboard.open(`#stats/${newest!.matchId}`);
  const panel = dashboard.main.locator("section", { hasText: "試合録画" });
  await dashboard.button("キル集を作る", panel).click();
  await expect(panel.getByRole("status")).toHaveText(/作成を始めています…|作成中… \d+%/);
  await expect(dashboard.button("キル集を作り直す", panel)).toBeEnabled({ timeout: 120_000 });
  await expect(panel.getByRole("status")).toHaveText("");

  const clips = page.getByRole("region", { name: "この試合のクリップ一覧" });
  const plays = clips.getByRole("button", { name: /を再生$/ });
  await expect(plays).toHaveCount(3);
  await clips.getByRole("button", { name: /キル集.*を再生$/ }).click();
  const dialog = page.getByRole("dialog");
  await expect(dashboard.button("キル集を削除", dialog)).toBeVisible();
  await expectPlaying(dialog);
});

/** The FFmpeg processes that write into the library. One that is stopped holds its killreel job at running. */
async function renderersInto(library: string): Promise<number[]> {
  const pids: number[] = [];
  for (const pid of (await readdir("/proc")).filter((name) => /^\d+$/.test(name))) {
    const argv = (await readFile(`/proc/${pid}/cmdline`, "utf8").catch(() => "")).split("\0");
    if (argv[0]?.endsWith("/ffmpeg") && argv.some((argument) => argument.includes(library))) pids.push(+pid);
  }
  return pids;
}

test("a page opened or reloaded during a killreel job shows it running, and each page refuses a second alike", async ({
  dashboard,
  stage,
  context,
}) => {
  const [newest, older] = stage.setting.history;
  const recordingPanel = (on: Dashboard) => on.main.locator("section", { hasText: "試合録画" });
  await dashboard.open(`#stats/${newest!.matchId}`);
  await dashboard.button("キル集を作る", recordingPanel(dashboard)).click();
  let held: number[] = [];
  await expect
    .poll(async () => (held = await renderersInto(stage.setting.library)).length)
    .toBeGreaterThan(0);
  for (const pid of held) process.kill(pid, "SIGSTOP");
  const opened = new Dashboard(await context.newPage(), () => stage.setting.dashboard);
  try {
    await opened.open(`#stats/${newest!.matchId}`);
    await dashboard.reload();
    for (const on of [opened, dashboard]) {
      const panel = recordingPanel(on);
      await expect(on.button("キル集を作る", panel)).toHaveAttribute("aria-disabled", "true");
      await expect(panel.getByRole("status")).toHaveText(/^作成中… \d+%$/);
    }
    // Another match's reel, from its screen and from its player.
    for (const on of [opened, dashboard]) {
      await on.goTo(`#stats/${older!.matchId}`);
      const panel = recordingPanel(on);
      await on.button("キル集を作る", panel).press("Enter");
      await expect(panel.getByRole("status")).toHaveText("ほかのキル集を作成中です");
      await on.link(/まるごと録画/, panel).click();
      const dialog = on.page.getByRole("dialog");
      await on.button("キル集を作る", dialog).press("Enter");
      await expect(dialog.locator(".mp-reel-status")).toHaveText("ほかのキル集を作成中です");
      await on.page.keyboard.press("Escape");
      await expect(dialog).toBeHidden();
    }
  } finally {
    for (const pid of held) process.kill(pid, "SIGCONT");
  }
  for (const on of [opened, dashboard]) {
    await on.goTo(`#stats/${newest!.matchId}`);
    await expect(on.button("キル集を作り直す", recordingPanel(on))).toBeEnabled({ timeout: 120_000 });
    await expect(recordingPanel(on).getByRole("status")).toHaveText("");
  }
});

test("a deletion asks first", async ({ dashboard, stage, page }) => {
  const plays = await openAllClips(dashboard);
  await plays.first().click();
  const player = page.getByRole("dialog").first();
  await dashboard.button("クリップを削除", player).click();
  const confirmation = page
    .getByRole("alertdialog")
    .or(page.getByRole("dialog", { name: /を削除しますか？$/ }));
  await expect(confirmation).toContainText("クリップを削除しますか？");
  await dashboard.button("キャンセル", confirmation).click();
  await expect(confirmation).toBeHidden();
  await expect(player).toBeVisible();

  await dashboard.button("クリップを削除", player).click();
  await dashboard.button("削除する", confirmation).click();
  await expect(page.getByRole("status").filter({ hasText: "削除しました。" })).toBeAttached();
  await expect(player).toBeHidden();
  await expect(plays).toHaveCount(3);

  const [newest] = stage.setting.history;
  await dashboard.goTo(`#stats/${newest!.matchId}`);
  await dashboard.link(/まるごと録画/, dashboard.main.locator("section", { hasText: "試合録画" })).click();
  // The recording's own list of cut clips agrees with the clip screen.
  await expect(player.locator("summary", { hasText: "切り出し済みクリップ" })).toHaveText(
    "切り出し済みクリップ（1 本）",
  );
  await dashboard.button("録画を削除", player).click();
  await expect(confirmation).toContainText("フル録画を削除しますか？");
  await expect(confirmation).toContainText(
    "元に戻せません。試合データ、切り出し済みのクリップ、キル集は残ります。",
  );
  await dashboard.button("削除する", confirmation).click();
  await expect(confirmation).toBeHidden();
  await expect(dashboard.main.locator("section", { hasText: "試合録画" })).toBeHidden();
});

test("a deleted clip hands the focus to its neighbour, and the last one to the list's heading", async ({
  dashboard,
  page,
}) => {
  const plays = await openAllClips(dashboard);
  const titles = await plays.evaluateAll((buttons) => buttons.map((button) => button.ariaLabel!));
  const confirmation = page.getByRole("dialog", { name: /を削除しますか？$/ });
  const heading = page.getByRole("heading", { level: 1 });
  // Each row deletes one clip, by its position among those left, and names what takes the focus.
  for (const [position, from, heir] of [
    [1, "its card", titles[2]],
    [2, "its card", titles[2]],
    [0, "the player", titles[2]],
    [0, "its card", "the heading"],
  ] as const) {
    const what = `the clip at ${position} from ${from}`;
    const left = await plays.count();
    if (from === "the player") {
      await plays.nth(position).press("Enter");
      await dashboard.button("クリップを削除", page.getByRole("dialog").first()).press("Enter");
    } else {
      const card = dashboard.main.locator(".clip-card").nth(position);
      await dashboard.button("クリップを削除", card).press("Enter");
    }
    await dashboard.button("削除する", confirmation).press("Enter");
    await expect(confirmation, what).toBeHidden();
    await expect(plays, what).toHaveCount(left - 1);
    await expect(
      heir === "the heading" ? heading : page.getByRole("button", { name: heir }),
      what,
    ).toBeFocused();
  }
  await expect(heading).toBeInViewport();
});

test("a missing and an unplayable recording each say so", async ({ dashboard, stage, page, allowErrors }) => {
  allowErrors(/status of 409 .*\/api\/media\/prepare/);
  const [missing, broken] = stage.setting.history;
  await rm(join(stage.setting.saveDir, `${missing!.recordingId}.mp4`));
  await writeFile(join(stage.setting.saveDir, `${broken!.recordingId}.mp4`), "no video here ".repeat(1000));
  const dialog = page.getByRole("dialog");
  const cases: [typeof missing, string][] = [
    [missing, "試合の録画が見つかりませんでした。"],
    [broken, "再生用に動画を変換できませんでした。"],
  ];
  await dashboard.open();
  for (const [match, message] of cases) {
    // As a link to the recording that was kept from before does.
    await page.goto(new URL(`/recordings?match=${match!.recordingId}`, stage.setting.dashboard).href);
    await expect(dialog.getByRole("heading", { level: 2 })).toHaveText("まるごと録画");
    await expect(dialog.getByRole("status").filter({ hasText: message })).toBeVisible();
    await expect(videoOf(dialog)).toBeHidden();
    await page.keyboard.press("Escape");
    await expect(dialog).toBeHidden();
  }
});

test("from the history to a recorded match, its tabs and its rounds", async ({ dashboard, stage, page }) => {
  const [newest] = stage.setting.history;
  await dashboard.open("#stats/history");
  await dashboard.main
    .getByRole("link", { name: /の試合詳細$/ })
    .first()
    .click();
  await expect(page).toHaveURL(new RegExp(`#stats/${newest!.matchId}$`));
  const band = page.getByRole("region", { name: "試合の要約" });
  await expect(band).toContainText("3 / 1 / 0");
  await expect(band).toContainText("全体 1位");

  const everyone = page.getByRole("region", { name: "全員のスコアボード" });
  await expect(everyone.locator("tbody tr")).toHaveCount(10);
  await expect(everyone.locator("tbody tr").first()).toContainText("自分");
  await dashboard.button("チーム別").click();
  await expect(page.getByRole("region", { name: "味方のスコアボード" }).locator("tbody tr")).toHaveCount(5);
  await expect(page.getByRole("region", { name: "敵のスコアボード" }).locator("tbody tr")).toHaveCount(5);

  const tabs = page.getByRole("navigation", { name: "試合詳細のタブ" });
  await tabs.getByRole("link", { name: "ラウンド", exact: true }).click();
  const rounds = page.getByRole("group", { name: /^ラウンドを選ぶ/ }).getByRole("button");
  await expect(rounds).toHaveCount(2);
  await rounds.nth(1).click();
  await expect(page).toHaveURL(/\/rounds\/2$/);
  const chosen = page.getByRole("region", { name: "選んだラウンド" });
  await expect(chosen).toContainText("ラウンド 2");
  await expect(chosen).toContainText("クリップ 1本");
  await expect(rounds.nth(1)).toHaveAttribute("aria-pressed", "true");
  await rounds.nth(1).press("ArrowLeft");
  await expect(page).toHaveURL(/\/rounds\/1$/);
  await expect(chosen).toContainText("ラウンド 1");

  for (const [tab, text] of [
    ["マッチレポート", "この試合の指標"],
    ["チーム分析", "チーム比較"],
    ["武器・命中", "ヴァンダル"],
  ]) {
    await tabs.getByRole("link", { name: tab!, exact: true }).click();
    await expect(dashboard.main).toContainText(text!);
    const shown = await dashboard.main.innerText();
    for (const broken of ["NaN", "undefined", "null"])
      expect(shown, `${tab} shows ${broken}`).not.toContain(broken);
  }
});
