import { expect, REFUSED_ACTION, test } from "./harness/fixtures";
import type { Dashboard } from "./harness/dashboard";
import { MARKUP } from "./harness/markup";

test.use({ stageFlags: "--signed-in --recordings 1" });

const aiPanel = (dashboard: Dashboard) =>
  dashboard.main.locator("section", {
    has: dashboard.page.getByRole("heading", { name: "AI 試合レビュー" }),
  });

async function screenshotInBothThemes(dashboard: Dashboard, hash: string, name: string): Promise<void> {
  const { page } = dashboard;
  for (const theme of ["ライト", "ダーク"]) {
    await dashboard.goTo("#settings");
    await dashboard.button(theme).click();
    await expect(dashboard.button(theme)).toHaveAttribute("aria-pressed", "true");
    await dashboard.goTo(hash);
    await expect(aiPanel(dashboard).locator(".ai-finding").first()).toBeVisible();
    await page.screenshot({ path: test.info().outputPath(`${name}-${theme}.png`), fullPage: true });
  }
}

test("ask for a match review, wait while it is made, and read it", async ({ dashboard, stage }) => {
  const [match] = stage.setting.history;
  await dashboard.open(`#analysis/${match!.matchId}`);

  const panel = aiPanel(dashboard);
  await expect(panel).toContainText("匿名化した試合データを Gemini に送り、個人とチームの講評を作ります。");
  await stage.addFault({ path: "/api/reviews", status: 202, times: 1 });
  await dashboard.button("AI で試合を分析", panel).click();
  const fetchResult = dashboard.button("分析結果を確認", panel);
  await expect(fetchResult).toBeEnabled();
  await expect(fetchResult).toBeFocused();
  await fetchResult.press("Enter");

  await expect(panel).toContainText("講評の視点 Hayate#JP1");
  // The answer takes the place of its button, and its heading the focus.
  await expect(panel.getByRole("heading", { name: "AI 試合レビュー" }).locator("[tabindex]")).toBeFocused();
  // The painted match is won 2 : 0, so nothing is said of lost rounds.
  await expect(panel.locator(".ai-finding h3")).toHaveText(["有利な距離で撃ち合えている"]);
  const finding = panel.locator(".ai-finding");
  await expect(finding).toContainText("振り返る観点 取ったラウンドでは");
  await expect(finding).toContainText("AI の提案 キルのあとは一度下がり");
  const evidence = finding.getByRole("list", { name: "根拠の試合記録" }).getByRole("listitem");
  await expect(evidence).toHaveCount(2);
  await expect(evidence.first()).toContainText(/^ラウンド 1（勝利）[^]*自分の記録 2 キル・0 デス/);
  await expect(evidence.first()).toContainText(/ラウンド合計 \d+ ダメージ/);
  // The evidence leads to the round, in the match's detail and on the map.
  await expect(evidence.first().getByRole("link")).toHaveAttribute(
    "href",
    `#stats/${match!.matchId}/rounds/1`,
  );
  await expect(dashboard.button("2Dリプレイで見る", evidence.first())).toBeVisible();

  await dashboard.button("マクロ · ラウンド展開").click();
  await expect(panel.locator(".ai-finding h3")).toHaveText(["人数有利を保ったまま設置できている"]);
  await dashboard.button("ミクロ · 撃ち合い").click();
  await screenshotInBothThemes(dashboard, `#analysis/${match!.matchId}`, "match-review");
});

test("a refused or used-up review says why and leaves the page usable", async ({
  dashboard,
  stage,
  allowErrors,
}) => {
  allowErrors(REFUSED_ACTION);
  const [match] = stage.setting.history;
  await dashboard.open(`#analysis/${match!.matchId}`);
  const panel = aiPanel(dashboard);
  const ask = dashboard.button("AI で試合を分析", panel);

  for (const [status, code, message] of [
    [429, "review_quota", "今月の AI レビューは上限に達しました。"],
    [422, "review_data_unavailable", "AI レビューに必要なラウンドの記録がありません。"],
  ] as const) {
    await stage.addFault({ path: "/api/reviews", status, code, times: 1 });
    await ask.click();
    await expect(panel).toContainText(message);
    await expect(ask).toBeEnabled();
  }
  await dashboard.button("マクロ · ラウンド展開").click();
  await expect(dashboard.main).toContainText("チームのラウンド成績");

  // Once the service answers again, the same button makes the review.
  await ask.click();
  await expect(panel.locator(".ai-finding h3")).toHaveText(["人数有利を保ったまま設置できている"]);
});

test("what the reviewer wrote is shown as text", async ({ dashboard, stage }) => {
  const [match] = stage.setting.history;
  await dashboard.open(`#analysis/${match!.matchId}`);
  const finding = { title: MARKUP, evidence: ["r1"], judgement: MARKUP, next_try: MARKUP };
  const fact = { id: "r1", round: 1, won: true, kill_timeline: [{ killer: MARKUP, victim: "自分" }] };
  const review = { schema_version: 2, facts: [fact], micro: [finding], macro: [finding] };
  const expires_at = Math.floor(Date.now() / 1000) + 86_400;
  await stage.addFault({
    path: "/api/reviews",
    status: 200,
    body: JSON.stringify({ state: "done", rid: 1, review, expires_at }),
    times: 1,
  });
  const panel = aiPanel(dashboard);
  await dashboard.button("AI で試合を分析", panel).click();
  const card = panel.locator(".ai-finding");
  await expect(card.getByRole("heading")).toHaveText(MARKUP);
  await expect(card).toContainText(`振り返る観点 ${MARKUP}`);
  await expect(card).toContainText(`AI の提案 ${MARKUP}`);
  await expect(card.locator("img")).toHaveCount(0);
});
