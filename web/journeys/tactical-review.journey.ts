import { expect, test } from "./harness/fixtures";
import { MARKUP } from "./harness/markup";
import type { Page } from "@playwright/test";
import { Dashboard } from "./harness/dashboard";
import type { Stage } from "./harness/stage";
import { accountPanel, signIn } from "./harness/account";

test.use({ stageFlags: "--signed-in --recordings 1 --replay" });

/** Opens the newest match's review, and gives that screen and its tactical workspace. */
async function openNewestReview(dashboard: Dashboard, stage: Stage) {
  const screen = `#analysis/${stage.setting.history[0]!.matchId}`;
  await dashboard.open(screen);
  return { screen, workspace: dashboard.page.locator(".tactical-workspace") };
}

/** What the page has under way, as counted by `watchTheWork`. */
interface Work {
  frames(): number;
  recorders(): number;
  playing(): number;
  /** Seconds of the recording that each cut had played when its recorder stopped. */
  cuts: number[];
  fetches: { body: string; outcome: string }[];
}

/** Counts, from the page's start, the animation frames still to come, the media recorders that record, the
 * media elements that play, and how each fetch has ended. */
function watchTheWork(): void {
  const frames = new Set<number>();
  const [request, cancel] = [requestAnimationFrame, cancelAnimationFrame];
  window.requestAnimationFrame = (callback) => {
    const id = request((time) => {
      frames.delete(id);
      callback(time);
    });
    frames.add(id);
    return id;
  };
  window.cancelAnimationFrame = (id) => {
    frames.delete(id);
    cancel(id);
  };
  // By media element: its time when it was first played.
  const media = new Map<HTMLMediaElement, number>();
  const play = HTMLMediaElement.prototype.play;
  HTMLMediaElement.prototype.play = function () {
    if (!media.has(this)) media.set(this, this.currentTime);
    return play.call(this);
  };
  const recorders: MediaRecorder[] = [];
  const cuts: number[] = [];
  window.MediaRecorder = class extends MediaRecorder {
    constructor(...args: ConstructorParameters<typeof MediaRecorder>) {
      super(...args);
      recorders.push(this);
    }
    override stop(): void {
      // The clip is cut from the muted copy of the recording.
      if (this.state !== "inactive")
        for (const [element, start] of media) if (element.muted) cuts.push(element.currentTime - start);
      super.stop();
    }
  };
  const fetches: Work["fetches"] = [];
  const send = fetch;
  window.fetch = (input, init) => {
    const entry = { body: String(init?.body ?? ""), outcome: "pending" };
    fetches.push(entry);
    const answer = send(input, init);
    answer.then(
      () => (entry.outcome = "answered"),
      (error: Error) => (entry.outcome = error.name),
    );
    return answer;
  };
  const work: Work = {
    frames: () => frames.size,
    recorders: () => recorders.filter((recorder) => recorder.state !== "inactive").length,
    playing: () => [...media.keys()].filter((element) => !element.paused).length,
    cuts,
    fetches,
  };
  Object.assign(window, { work });
}

const countOf = (page: Page, what: "frames" | "recorders" | "playing") =>
  page.evaluate((what) => (window as unknown as { work: Work }).work[what](), what);

/** How the page's requests for the timeline have ended so far. */
const timelineRequests = (page: Page) =>
  page.evaluate(() =>
    (window as unknown as { work: Work }).work.fetches
      .filter(({ body }) => body.includes("tactical_timeline"))
      .map(({ outcome }) => outcome),
  );

/** Moves the slider as a hand would: the page hears each move as an input event. */
async function scrubTo(dashboard: Dashboard, ms: number): Promise<void> {
  await dashboard.page.locator("[data-replay-time]").evaluate((slider: HTMLInputElement, ms) => {
    slider.value = String(ms);
    slider.dispatchEvent(new Event("input", { bubbles: true }));
  }, ms);
}

test("replay a round on the map from the downloaded replay, and pick and scrub its rounds", async ({
  dashboard,
  stage,
  page,
}) => {
  expect(stage.setting.history[0]!.replay).toBe(true);
  const { workspace } = await openNewestReview(dashboard, stage);
  // The button gives way to the workspace, which takes the focus over.
  await dashboard.button("2Dリプレイを開く", workspace).press("Enter");
  await expect(workspace.locator("[data-tactical-round]")).toBeFocused();
  const map = workspace.getByRole("img", { name: "記録された配置の2Dマップ" });
  const timeLine = workspace.locator(".tactical-time-line");
  const pins = map.locator(".tactical-pin");
  await expect(timeLine).toHaveText("0.0秒 · ダウンロード済みリプレイ　選手の位置・向き");
  await expect(workspace).not.toContainText("照合できません");
  // Only the user's team until the enemies are asked for.
  await expect(pins).toHaveCount(5);
  await dashboard.button("敵の実位置を表示", workspace).click();
  await expect(pins).toHaveCount(10);

  const round = workspace.locator("[data-tactical-round]");
  await round.selectOption("2");
  await expect(round).toHaveValue("2");
  const slider = workspace.getByRole("slider", { name: "ラウンドの再生位置" });
  await expect(slider).toHaveValue("0");

  const self = map.locator(".tactical-pin.self");
  const early = await self.getAttribute("style");
  await scrubTo(dashboard, 3000);
  await expect(timeLine).toHaveText(/^3\.0秒 · ダウンロード済みリプレイ　選手の位置・向き/);
  await expect(slider).toHaveAttribute("aria-valuetext", "3.0秒");
  await expect(self).not.toHaveAttribute("style", early!);

  // The recording follows the slider, and the slider the recording.
  const video = workspace.getByRole("region", { name: "同期した録画" }).locator("video");
  const videoTime = () => video.evaluate((element: HTMLVideoElement) => element.currentTime);
  await expect.poll(videoTime).toBeGreaterThan(0);
  const atThreeSeconds = await videoTime();
  await scrubTo(dashboard, 1000);
  await expect.poll(videoTime).toBeCloseTo(atThreeSeconds - 2, 1);
  await video.evaluate((element: HTMLVideoElement, time) => (element.currentTime = time), atThreeSeconds);
  // The video may report its position to within a frame's rounding.
  await expect.poll(async () => Number(await slider.inputValue())).toBeCloseTo(3000, -1);
  await expect(timeLine).toHaveText(/^3\.0秒 /);

  const play = workspace.locator('[data-tactical="play"]');
  await play.click();
  await expect(play).toHaveText("一時停止");
  await expect.poll(async () => Number(await slider.inputValue())).toBeGreaterThan(3500);
  await play.click();
  await expect(play).toHaveText("再生");
  expect(await videoTime()).toBeGreaterThan(atThreeSeconds + 0.5);

  // A cast in the list takes the replay to its moment, and the map tells of it.
  const cast = workspace.locator('[data-tactical="cast"]').first();
  const castMs = Number(await cast.getAttribute("data-ms"));
  await cast.click();
  await expect(slider).toHaveValue(String(castMs));
  await expect(timeLine).toContainText("発動");
  await expect(map.locator(".tactical-pin.ability").first()).toBeVisible();

  // A kill in the list selects its scene; scrubbing past it moves the selection on.
  const kills = workspace.locator('[data-tactical="scene"]');
  await kills.first().click();
  await expect(kills.first()).toHaveAttribute("aria-pressed", "true");
  await expect(map.locator(".tactical-pin.elimination")).toHaveCount(1);
  // The stills of the recording take the place of their button, and the focus.
  await workspace.locator('[data-tactical="frames"]').press("Enter");
  await expect(workspace.locator('[data-tactical="pair"][aria-pressed="true"]')).toBeFocused();
  await scrubTo(dashboard, Number(await slider.getAttribute("max")));
  await expect(kills.last()).toHaveAttribute("aria-pressed", "true");
  await expect(kills.first()).toHaveAttribute("aria-pressed", "false");

  await page.screenshot({ path: test.info().outputPath("tactical-dark.png"), fullPage: true });
});

test("2Dリプレイで見る scrolls up to the map and hands the focus to its round picker, in sight", async ({
  dashboard,
  stage,
  page,
}) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  const { workspace } = await openNewestReview(dashboard, stage);
  const aiReview = dashboard.main.locator("section", {
    has: page.getByRole("heading", { name: "AI 試合レビュー" }),
  });
  await dashboard.button("AI で試合を分析", aiReview).click();
  const picker = workspace.locator("[data-tactical-round]");
  // Once the page has stopped scrolling.
  const focusInSight = () =>
    page.evaluate(async () => {
      const frames = () => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
      for (let at = NaN; at !== scrollY; await frames()) at = scrollY;
      const focused = document.activeElement!;
      const { top, bottom } = focused.getBoundingClientRect();
      const where = top >= 0 && bottom <= innerHeight ? "in sight" : `at ${Math.round(top)} px`;
      return `${focused.matches("[data-tactical-round]") ? "the round picker" : focused.tagName} ${where}`;
    });
  // The first opens the workspace, the second finds it open.
  for (const [where, list] of [
    ["the AI review's evidence", aiReview.getByRole("list", { name: "根拠の試合記録" }).first()],
    [
      "見返すラウンド",
      dashboard.main.locator("section", { has: page.getByRole("heading", { name: "見返すラウンド" }) }),
    ],
  ] as const) {
    const button = dashboard.button("2Dリプレイで見る", list).last();
    const [, round] = /ラウンド (\d+)/.exec(await button.locator("xpath=ancestor::li").innerText())!;
    await button.press("Enter");
    await expect.poll(focusInSight, where).toBe("the round picker in sight");
    await expect(picker, where).toHaveValue(round!);
    // Where the focus was left before.
    await expect(button, where).not.toBeInViewport();
  }
});

test("cut a scene of the recording, check it, and have it analysed: pending, then a plan on the map", async ({
  dashboard,
  stage,
  page,
}) => {
  const { screen, workspace } = await openNewestReview(dashboard, stage);
  await dashboard.button("2Dリプレイを開く", workspace).click();
  const status = workspace.locator(".tactical-status");
  const preview = workspace.locator('[data-tactical="preview"]');
  await expect(workspace.locator(".tactical-availability")).toHaveText("");
  // Each control that has the focus from here on, as every frame finds it.
  await preview.focus();
  await page.evaluate(() => {
    const holders: string[] = [];
    const whileBusy = new Set<string>();
    const look = () => {
      const focused = document.activeElement;
      const name = focused?.getAttribute("data-tactical") ?? focused?.tagName ?? "nothing";
      if (holders.at(-1) !== name) holders.push(name);
      if (document.querySelector('[data-tactical="preview"][aria-disabled="true"]')) whileBusy.add(name);
      if (holders.length < 10) requestAnimationFrame(look);
    };
    Object.assign(window, { holders, whileBusy });
    look();
  });
  const holders = () =>
    page.evaluate(() => {
      const { holders, whileBusy } = window as unknown as { holders: string[]; whileBusy: Set<string> };
      return { holders, whileBusy: [...whileBusy] };
    });
  const send = dashboard.button("この映像を使って分析", workspace);
  const clip = workspace.getByLabel("Geminiに送る映像のプレビュー");
  // The second time, the clip that is there already and its button stay while the next is cut.
  for (const [time, ready] of [
    ["first", () => expect(clip).toBeVisible({ timeout: 120_000 })],
    ["second", () => expect(status).toHaveText("", { timeout: 120_000 })],
  ] as const) {
    await preview.focus();
    await page.keyboard.press("Enter");
    await expect(status, time).toHaveText("分析に使う10秒の映像を準備中…");
    await expect(preview, time).toBeDisabled();
    // A second press meanwhile starts nothing, and leaves the focus where it is.
    await page.keyboard.press("Enter");
    await ready();
    await expect(send, time).toBeFocused();
  }
  expect(await holders()).toEqual({
    holders: ["preview", "send", "preview", "send"],
    whileBusy: ["preview"],
  });
  await expect(status).toHaveText("");
  expect(await clip.evaluate((video: HTMLVideoElement) => video.src)).toMatch(/^blob:/);

  // What leaves the machine is a WebM of a few hundred kilobytes at most.
  const sent: Buffer[] = [];
  page.on("request", (request) => {
    if (request.url().endsWith("/api/desktop/review-video"))
      sent.push(Buffer.from(request.postDataJSON().operation.video, "base64"));
  });
  await stage.addFault({ path: "/api/reviews/video", status: 202, times: 1 });
  await send.click();
  await expect(status).toHaveText("分析は処理中です。しばらくしてからもう一度確認してください。");
  await expect(clip).toBeVisible();
  await expect(send).toBeEnabled();
  await expect(send).toBeFocused();
  await send.click();

  const map = workspace.getByRole("img", { name: "AIの作戦を重ねた2Dマップ" });
  await expect(map).toBeVisible();
  await expect(clip).toBeHidden();
  await expect(status).toHaveText("");
  await expect(dashboard.button("AIの作戦", workspace)).toHaveAttribute("aria-pressed", "true");
  await expect(dashboard.button("AIの作戦", workspace)).toBeFocused();
  await expect(map.locator(".tactical-pin.proposed")).toHaveCount(1);
  await expect(map.locator(".tactical-pin.inferred")).toHaveCount(1);
  await expect(workspace).toContainText("映像と配置からの提案");
  await expect(workspace).toContainText("人数を保ち、二方向から同時にサイトへ入ります。");
  await expect(workspace.locator(".tactical-key")).toHaveText(
    "紫の線：味方の移動順　黄の点線：見る方向　？：敵の候補位置",
  );

  expect(sent).toHaveLength(2);
  for (const bytes of sent) {
    expect(bytes.subarray(0, 4).toString("hex")).toBe("1a45dfa3");
    expect(bytes.includes("webm")).toBe(true);
    expect(bytes.includes("V_VP8")).toBe(true);
    expect(bytes.length).toBeLessThanOrEqual(1_400_000);
  }

  // The plan is kept: the map opens on it in either theme.
  for (const theme of ["ライト", "ダーク"]) {
    await dashboard.goTo("#settings");
    await dashboard.button(theme).click();
    await expect(dashboard.button(theme)).toHaveAttribute("aria-pressed", "true");
    await dashboard.goTo(screen);
    await dashboard.button("2Dリプレイを開く", workspace).click();
    await dashboard.button("AIの作戦", workspace).click();
    await expect(map.locator(".tactical-pin.proposed")).toHaveCount(1);
    await workspace.screenshot({ path: test.info().outputPath(`plan-${theme}.png`) });
    await dashboard.button("2Dリプレイ", workspace).click();
    await dashboard.button("敵の実位置を表示", workspace).click();
    await scrubTo(dashboard, 6500);
    await expect(workspace.locator(".tactical-pin.ability").first()).toBeVisible();
    await workspace.screenshot({ path: test.info().outputPath(`replay-${theme}.png`) });
  }
});

test("a timeline that cannot be drawn says so, and the map opens once the service answers soundly", async ({
  dashboard,
  stage,
}) => {
  const { screen, workspace } = await openNewestReview(dashboard, stage);
  const open = dashboard.button("2Dリプレイを開く", workspace);
  const kill = { id: "k", round: 1, kind: "kill", relative: 1000, at: 9000, actor: "p0", victim: "p5" };
  const expires_at = Math.floor(Date.now() / 1000) + 86_400;
  // The maps whose transform is all zero would put everyone in the picture's corner.
  for (const data of [{ map: "District", events: [kill] }, { map: "Ascent", events: [] }, "timeline"]) {
    await stage.addFault({
      path: "/api/tactics",
      status: 200,
      body: JSON.stringify({ data, expires_at }),
      times: 1,
    });
    await open.click();
    await expect(workspace.locator(".tactical-status")).toHaveText(
      "この試合では2Dマップを表示できる記録がありません。",
    );
    await expect(open).toBeEnabled();
    await expect(open).toBeFocused();
  }

  // Whatever the service names is shown as text: an agent that the art does not know, and a plan.
  const positions = [{ player: "p0", x: 0, y: 0, angle: 0 }];
  const players = [{ id: "p0", team: "Red", agent: MARKUP, self: true }];
  const plan = { scene: "k", round: 1, observation: MARKUP, decision: MARKUP, call: MARKUP, moves: [] };
  const data = { map: "Ascent", events: [{ ...kill, positions }], players, tactical: [plan] };
  await stage.addFault({
    path: "/api/tactics",
    status: 200,
    body: JSON.stringify({ data, expires_at }),
    times: 1,
  });
  await open.click();
  const feedback = workspace.locator(".tactical-feedback");
  await expect(feedback).toContainText("映像と配置からの提案");
  await expect(feedback.getByText(MARKUP)).toHaveCount(3);
  await expect(workspace.locator('[data-tactical="scene"]')).toContainText(`自分 ${MARKUP} → 不明`);
  await expect(workspace.locator("img[src='/x']")).toHaveCount(0);

  // The page is loaded afresh for a workspace that asks again.
  await dashboard.open(screen);
  await open.click();
  await expect(workspace.getByRole("img", { name: "記録された配置の2Dマップ" })).toBeVisible();
  await expect(workspace.locator(".tactical-status")).toHaveText("");
});

test("a web view that cannot record VP8 says so when a scene is cut, and the workspace goes on working", async ({
  dashboard,
  stage,
  page,
}) => {
  await page.addInitScript(() => {
    const supports = MediaRecorder.isTypeSupported.bind(MediaRecorder);
    MediaRecorder.isTypeSupported = (type) => !/vp8/i.test(type) && supports(type);
  });
  const { workspace } = await openNewestReview(dashboard, stage);
  await dashboard.button("2Dリプレイを開く", workspace).click();
  const status = workspace.locator(".tactical-status");
  const preview = workspace.locator('[data-tactical="preview"]');
  for (let attempt = 0; attempt < 2; attempt++) {
    await preview.click();
    await expect(status).toHaveText("この環境は動画の切り出しに対応していません。");
    await expect(preview).toBeEnabled();
  }
  await expect(workspace.getByLabel("Geminiに送る映像のプレビュー")).toHaveCount(0);

  // The rounds, the slider and the recording still answer.
  await workspace.locator("[data-tactical-round]").selectOption("2");
  await scrubTo(dashboard, 3000);
  await expect(workspace.locator(".tactical-time-line")).toHaveText(
    /^3\.0秒 · ダウンロード済みリプレイ　選手の位置・向き/,
  );
  const video = workspace.getByRole("region", { name: "同期した録画" }).locator("video");
  await expect
    .poll(() => video.evaluate((element: HTMLVideoElement) => element.currentTime))
    .toBeGreaterThan(0);
});

test("a replay that is not what the reader writes falls back to the recorded events, and the map stays usable", async ({
  dashboard,
  stage,
  page,
}) => {
  // No replay of this match has been downloaded, so the service's answer reaches the page as it is.
  const older = stage.setting.history[1]!;
  expect(older.replay).toBe(false);
  const players = [
    { id: "p0", team: "Red", agent: "Jett", self: true },
    { id: "p1", team: "Red", agent: "Sova" },
    { id: "p5", team: "Blue", agent: "Omen" },
    { id: "p6", team: "Blue", agent: "Sage" },
  ];
  const positions = players.map(({ id }, index) => ({ player: id, x: index * 400, y: 0, angle: 0 }));
  const kill = (id: string, round: number, relative: number, victim: string) => ({
    id,
    round,
    kind: "kill",
    relative,
    at: round * 100_000 + relative,
    actor: "p0",
    victim,
    positions,
  });
  const events = [kill("a", 1, 1000, "p5"), kill("b", 1, 5000, "p6"), kill("c", 2, 2000, "p5")];
  // Round 1's deaths match its kills; everything else is of the wrong kind or shape.
  const jumbled = {
    rounds: { 1: [61_000, 65_000], 2: "soon", x: [1] },
    ends: [null, "late", 70_000],
    tracks: { p0: [[61_400, 0, 0, 90], ["a"], null, [61_600, "x", 0, 0]], p1: 7, p5: [[61_500]] },
    abilities: [
      null,
      4,
      { kind: "OmenParanoia", ms: "soon", x: 0, y: 0 },
      { kind: "NoSuchCast", ms: 61_500, x: 0, y: 0 },
      { kind: "BrimstoneSkySmoke", ms: 61_500, x: 0, y: 0, shape: {}, radius: "wide", path: [[1], "z"] },
    ],
  };
  const unreadable = "ダウンロード済みリプレイを読み取れませんでした。試合履歴の配置を表示します。";
  const unmatched = "このラウンドはリプレイと時刻を照合できません。試合履歴の配置を表示します。";
  const expires_at = Math.floor(Date.now() / 1000) + 86_400;

  const workspace = page.locator(".tactical-workspace");
  const panel = workspace.getByRole("region", { name: "ラウンドの2Dリプレイ" });
  const notice = panel.locator(".note.warn");
  const timeLine = workspace.locator(".tactical-time-line");
  const round = workspace.locator("[data-tactical-round]");
  for (const [replay, roundOneNotice] of [
    ['{"rounds":', unreadable],
    [JSON.stringify(jumbled), ""],
  ] as const) {
    await stage.addFault({
      path: "/api/tactics",
      status: 200,
      body: JSON.stringify({ data: { map: "Ascent", events, players, replay_json: replay }, expires_at }),
      times: 1,
    });
    await dashboard.open(`#analysis/${older.matchId}`);
    await dashboard.button("2Dリプレイを開く", workspace).click();
    await expect(panel.getByRole("img", { name: "記録された配置の2Dマップ" })).toBeVisible();
    await expect(workspace.locator(".tactical-status")).toHaveText("");
    if (roundOneNotice) {
      await expect(notice).toHaveText(roundOneNotice);
      await expect(timeLine).toHaveText(/^1\.0秒の交戦 · .*この時点の配置$/);
    } else {
      await expect(notice).toHaveCount(0);
      await expect(timeLine).toHaveText("0.0秒 · ダウンロード済みリプレイ　この時刻の位置記録はありません");
      await scrubTo(dashboard, 1500);
      await expect(timeLine).toHaveText(/^1\.5秒 · ダウンロード済みリプレイ　選手の位置・向き/);
      await expect(panel.locator(".tactical-pin.self")).toHaveCount(1);
    }
    await round.selectOption("2");
    await expect(notice).toHaveText(roundOneNotice || unmatched);
    await expect(timeLine).toHaveText(/^2\.0秒の交戦 · .*この時点の配置$/);
    await expect(workspace.locator('[data-tactical="scene"]')).toHaveCount(1);
  }
});

test("leaving the screen, or signing out meanwhile, stops the workspace's clock, its cut and its requests", async ({
  dashboard,
  stage,
  page,
}) => {
  await page.addInitScript(watchTheWork);
  const screen = `#analysis/${stage.setting.history[0]!.matchId}`;
  const workspace = page.locator(".tactical-workspace");
  const open = dashboard.button("2Dリプレイを開く", workspace);
  const settings = new Dashboard(await page.context().newPage(), () => stage.setting.dashboard);
  await settings.open("#settings");
  const signOut = async () => {
    await settings.button("ログアウト", accountPanel(settings)).click();
    await expect(accountPanel(settings)).toContainText("未ログイン");
  };

  for (const [way, leave] of [
    ["the screen is left", () => dashboard.goTo("#settings")],
    ["the account signs out", signOut],
  ] as const) {
    // The map follows the playing recording, and a scene is being cut.
    await dashboard.open(screen);
    await open.click();
    const play = workspace.locator('[data-tactical="play"]');
    await play.click();
    await expect(play).toHaveText("一時停止");
    await expect.poll(() => countOf(page, "frames"), way).toBe(1);
    await workspace.locator('[data-tactical="preview"]').click();
    await expect.poll(() => countOf(page, "recorders"), way).toBe(1);
    await leave();
    for (const what of ["frames", "recorders", "playing"] as const)
      await expect.poll(() => countOf(page, what), `${what} once ${way}`).toBe(0);
    // Abandoned, not played to its end.
    const [cut, ...more] = await page.evaluate(() => (window as unknown as { work: Work }).work.cuts);
    expect(more, way).toEqual([]);
    expect(cut, way).toBeLessThan(10);
    await expect(workspace).toHaveCount(0);
    if (way === "the account signs out") {
      await settings.goTo("#settings");
      await signIn(settings, stage);
    }

    // A timeline that is still on its way.
    await page.route("**/api/desktop", async (route) => {
      if (!route.request().postData()?.includes("tactical_timeline")) await route.fallback();
    });
    await dashboard.open(screen);
    await open.click();
    await expect.poll(() => timelineRequests(page), way).toEqual(["pending"]);
    await leave();
    await expect.poll(() => timelineRequests(page), `the request once ${way}`).toEqual(["AbortError"]);
    await page.unrouteAll({ behavior: "ignoreErrors" });
  }
});
