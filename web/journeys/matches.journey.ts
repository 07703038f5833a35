import { expect, test } from "./harness/fixtures";
import { openSignedIn } from "./harness/account";
import { LIBRARY_SCREENS, type Dashboard } from "./harness/dashboard";

const DETAIL_TABS = ["概要", "ラウンド", "マッチレポート", "チーム分析", "武器・命中"];

/** Whatever a screen lacks, it says so: it never counts it as nothing. */
async function expectNoBrokenNumbers(dashboard: Dashboard, where: string): Promise<void> {
  await expect(dashboard.main).not.toContainText("読み込み中");
  const text = await dashboard.main.innerText();
  for (const broken of ["NaN", "undefined", "null", "Infinity", "[object"])
    expect(text, `${where} shows ${broken}`).not.toContain(broken);
}

test("from the history to a match, through its tabs, and on to another match", async ({
  dashboard,
  stage,
  page,
}) => {
  await openSignedIn(dashboard, stage);
  await dashboard.goTo("#stats/history");
  const matchLinks = dashboard.main.getByRole("link", { name: /の試合詳細$/ });
  const first = matchLinks.first();
  const label = (await first.getAttribute("aria-label"))!;
  await first.click();
  await expect(page).toHaveURL(/#stats\/[^/]+$/);
  const matchId = decodeURIComponent(new URL(page.url()).hash.split("/")[1]!);
  expect(stage.setting.history.map((match) => match.matchId)).toContain(matchId);

  await expect(page.getByRole("heading", { name: "試合詳細", level: 1 })).toBeVisible();
  const band = page.getByRole("region", { name: "試合の要約" });
  await expect(band).toContainText(label.split(" ")[0]!);
  // The service keeps only the figures of these matches: KAST and the place are not among them.
  await expect(band.getByText("KAST").locator("..")).toContainText("—");
  await expect(band).toContainText("順位 —");
  await expect(dashboard.main).toContainText(
    "この試合は詳細なし（録画・試合データがなく、Ostrel の保存データの成績だけ）。",
  );

  const tabs = page.getByRole("navigation", { name: "試合詳細のタブ" });
  for (const [index, tab] of DETAIL_TABS.entries()) {
    await tabs.getByRole("link", { name: tab, exact: true }).click();
    await expect(tabs.getByRole("link", { name: tab, exact: true })).toHaveAttribute("aria-current", "page");
    if (index > 0) await expect(dashboard.main).not.toContainText("この試合は詳細なし");
    await expectNoBrokenNumbers(dashboard, tab);
  }
  await tabs.getByRole("link", { name: "ラウンド", exact: true }).click();
  await expect(dashboard.main).toContainText(
    "この試合は Ostrel の保存データの成績だけのため、ラウンドの記録はありません。",
  );

  // Another match from the switcher opens on the same tab.
  await dashboard.button("直近の試合に切り替える").click();
  const others = page.getByRole("menuitemradio", { checked: false });
  await others.first().click();
  await expect(page).toHaveURL(/#stats\/[^/]+\/rounds$/);
  expect(decodeURIComponent(new URL(page.url()).hash.split("/")[1]!)).not.toBe(matchId);
  await expect(tabs.getByRole("link", { name: "ラウンド", exact: true })).toHaveAttribute(
    "aria-current",
    "page",
  );

  await dashboard.link("戦歴に戻る").click();
  await expect(page).toHaveURL(/#stats\/history$/);
  await expect(matchLinks.first()).toBeVisible();
});

test("a missing value shows a dash on every screen, in both themes", async ({ dashboard, stage }) => {
  await openSignedIn(dashboard, stage);
  for (const theme of ["ライト", "ダーク"]) {
    await dashboard.goTo("#settings");
    await dashboard.button(theme).click();
    await expect(dashboard.button(theme)).toHaveAttribute("aria-pressed", "true");
    for (const hash of LIBRARY_SCREENS) {
      await dashboard.goTo(hash);
      await expectNoBrokenNumbers(dashboard, hash);
    }
  }
  await dashboard.goTo("#overview");
  const kast = dashboard.main.getByText("KAST", { exact: true }).first().locator("..");
  await expect(kast).toContainText("—");
});

test("an unknown match and an unknown recording each say so", async ({ dashboard, stage, page }) => {
  await openSignedIn(dashboard, stage);
  await dashboard.goTo("#stats/no-such-match");
  await expect(dashboard.main).toContainText("指定の試合が見つかりません。");
  await expect(dashboard.link("戦歴に戻る")).toBeVisible();

  await page.goto(new URL("/recordings?match=no-such-recording", stage.setting.dashboard).href);
  const dialog = page.getByRole("dialog");
  await expect(dialog).toContainText("試合の録画が見つかりませんでした。");
  await dashboard.button("閉じる", dialog).click();
  await expect(dialog).toBeHidden();
});
