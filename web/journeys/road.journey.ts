import { readdir, readFile } from "node:fs/promises";
import { join } from "node:path";
import { expect, test } from "./harness/fixtures";
import type { Dashboard } from "./harness/dashboard";
import type { Stage } from "./harness/stage";

// The whole road of a match, with nothing put in place on the way: the game's log and window, the
// recording, its import, the sign-in, the verification against the service's match, the clips, and a
// clip that plays.
test.use({ stageFlags: "--game -- --post-match-ms 2000" });

/** The match ids of the records in the application's library. */
async function importedMatches(stage: Stage): Promise<string[]> {
  const folder = join(stage.setting.library, "matches");
  const names = await readdir(folder).catch(() => []);
  const records = names
    .filter((name) => name.endsWith(".json"))
    .map(async (name) => JSON.parse(await readFile(join(folder, name), "utf8")).match_id);
  return Promise.all(records);
}

async function signIn(dashboard: Dashboard, stage: Stage): Promise<void> {
  await dashboard.goTo("#settings");
  const account = dashboard.main.locator("section", { hasText: "Kivra アカウント" });
  await dashboard.button("Google でログイン", account).click();
  await stage.command("visit-login");
  await expect(account).toContainText("ログイン済み");
}

test("a played match is recorded, verified, clipped and played", async ({ dashboard, stage, page }) => {
  const { gameMatchId } = stage.setting;
  await dashboard.open("#overview");
  const badge = page.locator(".sidebar [data-recording-status]");
  await expect(badge).toHaveText("試合の開始を待っています");

  await stage.command("begin-match");
  await expect(badge).toHaveText("録画中");
  // The game plays its match through and ends it itself.
  await expect(badge).toHaveText("試合の開始を待っています", { timeout: 180_000 });
  await stage.command("close-game");
  await expect.poll(() => importedMatches(stage), { timeout: 120_000 }).toContain(gameMatchId);

  await signIn(dashboard, stage);
  await dashboard.goTo("#clips");
  const clip = dashboard.main.getByRole("button", { name: /^R1 .*2キルを再生$/ });
  await expect(async () => {
    await dashboard.refreshLibrary();
    await expect(clip).toBeVisible({ timeout: 1_000 });
  }).toPass({ timeout: 180_000 });
  await page.screenshot({ path: test.info().outputPath("clips.png") });

  await clip.click();
  // The kills are the service's, with its weapon, found in the video at the offset that the kill feed gave.
  const dialog = page.locator("#dialog");
  await expect(dashboard.button(/^0:0\d .+をヴァンダルで（HS）$/, dialog)).toBeVisible();
  await expect(dialog).toContainText("勝利 2-0");
  // However far it has got when this looks, what the video has played adds up to more than a second.
  const secondsPlayed = () =>
    dialog.locator("video").evaluate((video: HTMLVideoElement) => {
      if (video.readyState < video.HAVE_CURRENT_DATA) return 0;
      let sum = 0;
      for (let range = 0; range < video.played.length; ++range)
        sum += video.played.end(range) - video.played.start(range);
      return sum;
    });
  await expect.poll(secondsPlayed).toBeGreaterThan(1);
  await page.screenshot({ path: test.info().outputPath("playing.png") });
});
