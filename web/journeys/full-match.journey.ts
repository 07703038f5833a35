import { expect, test } from "./harness/fixtures";

// The third newest painted match is a whole one: 13-4 on Split in 17 rounds, on attack until the sides
// change after the twelfth round. Rounds 3, 7, 14 and 16 are lost, and in 14 and 16 the player dies
// without a kill, so those two have no clip.
test.use({ stageFlags: "--signed-in --recordings 3" });

const LOST = [3, 7, 14, 16];
const WITHOUT_KILLS = [14, 16];

test("a whole match is walked round by round by keyboard, and agrees with its recording", async ({
  dashboard,
  stage,
  page,
}) => {
  const full = stage.setting.history[2]!;
  await dashboard.open(`#stats/${full.matchId}/rounds`);

  const strip = page.getByRole("group", { name: "ラウンドを選ぶ（左右の矢印キーで移動）" });
  const rounds = strip.getByRole("button");
  await expect(rounds).toHaveCount(17);
  await expect(strip.locator(".round-half h3")).toHaveText([/^前半\s*10 : 2$/, /^後半\s*3 : 2$/]);
  await expect(strip.locator('[tabindex="0"]')).toHaveCount(1);

  const chosen = page.getByRole("region", { name: "選んだラウンド" });
  const stepper = page.getByRole("group", { name: "前後のラウンド" });
  await rounds.first().focus();
  await page.keyboard.press("End");
  await expect(page).toHaveURL(/\/rounds\/17$/);
  await expect(page.locator(":focus")).toHaveAttribute("aria-label", "ラウンド17 勝利 · 映像あり");
  await expect(chosen).toContainText("スプリット · ラウンド 17 · 防衛");
  await expect(chosen).toContainText("13 : 4");
  await expect(dashboard.button(/次へ/, stepper)).toBeDisabled();
  // At the last round the key passes, and nothing moves.
  await page.keyboard.press("ArrowRight");
  await expect(page).toHaveURL(/\/rounds\/17$/);

  await page.keyboard.press("Home");
  await expect(dashboard.button(/前へ/, stepper)).toBeDisabled();
  let wins = 0;
  for (let n = 1; n <= 17; n++) {
    if (n > 1) await page.keyboard.press("ArrowRight");
    const won = !LOST.includes(n);
    wins += won ? 1 : 0;
    await expect(page).toHaveURL(new RegExp(`#stats/${full.matchId}/rounds/${n}$`));
    await expect(page.locator(":focus")).toHaveAttribute(
      "aria-label",
      `ラウンド${n} ${won ? "勝利" : "敗北"} · 映像あり`,
    );
    const side = n <= 12 ? "攻撃" : "防衛";
    await expect(chosen).toContainText(`スプリット · ラウンド ${n} · ${side}`);
    await expect(chosen).toContainText(`${wins} : ${n - wins}`);
    if (WITHOUT_KILLS.includes(n)) {
      await expect(chosen).toContainText("録画");
    } else {
      // The clip's title tells the same side.
      await expect(chosen).toContainText("クリップ 1本");
      await expect(chosen.getByRole("button", { name: /を再生$/ })).toHaveAttribute(
        "aria-label",
        new RegExp(`^R${n} · ${side} · \\dキルを再生$`),
      );
    }
    await expect(stepper).toContainText(`R${n}`);
  }

  // The recording's review reads the same sides and results from the video.
  await page.keyboard.press("ArrowLeft");
  await expect(page).toHaveURL(/\/rounds\/16$/);
  await dashboard.link("録画で見る", chosen).click();
  const dialog = page.getByRole("dialog");
  const listed = dialog.getByRole("list", { name: "キル・デスとラウンド" }).locator(".mp-round");
  await expect(listed).toHaveCount(17);
  await expect(listed.nth(0)).toHaveText(/^\s*R1\s+攻撃\s+勝ち\s*$/);
  await expect(listed.nth(12)).toHaveText(/^\s*R13\s+防衛\s+勝ち\s*$/);
  await expect(listed.nth(15)).toHaveText(/^\s*R16\s+防衛\s+負け\s*$/);
  await expect(dialog.locator(".mp-summary")).toContainText("攻撃 10勝2敗");
  await expect(dialog.locator(".mp-summary")).toContainText("防衛 3勝2敗");
});
