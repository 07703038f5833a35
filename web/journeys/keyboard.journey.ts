import { expect, test } from "./harness/fixtures";
import type { Locator, Page } from "@playwright/test";
import sharp from "sharp";
import { openSignedIn, register, signIn } from "./harness/account";
import { hasRing, ringContrast, ringInWindow, watchFocus } from "./harness/focus";

const THEMES = ["ライト", "ダーク"] as const;

const focusedLabel = (page: import("@playwright/test").Page) =>
  page.evaluate(() => document.activeElement?.getAttribute("aria-label"));

test("a chart is one stop of the tab order, whose arrow keys, Home and End step through its points", async ({
  dashboard,
  stage,
  page,
}) => {
  await openSignedIn(dashboard, stage);
  for (const [hash, name] of [
    ["#overview", /日のランク推移/],
    ["#stats", /^試合ごとの/],
  ] as const) {
    await dashboard.goTo(hash);
    const chart = page.getByRole("group", { name });
    const points = chart.locator(".chart-target");
    const labels = await points.evaluateAll((targets) => targets.map((target) => target.ariaLabel));
    expect(labels.length, hash).toBeGreaterThan(3);
    const stop = chart.locator('.chart-target[tabindex="0"]');
    await expect(stop, hash).toHaveCount(1);

    // The newest point comes first; Tab leaves the chart, and Shift+Tab comes back to the same point.
    await stop.focus();
    expect(await focusedLabel(page)).toBe(labels.at(-1));
    await page.keyboard.press("Tab");
    expect(await chart.evaluate((canvas) => canvas.contains(document.activeElement))).toBe(false);
    await page.keyboard.press("Shift+Tab");
    expect(await focusedLabel(page)).toBe(labels.at(-1));

    const tooltip = chart.locator(".chart-point:has(:focus) .chart-tooltip");
    await page.keyboard.press("ArrowLeft");
    expect(await focusedLabel(page)).toBe(labels.at(-2));
    await expect(tooltip).toBeVisible();
    await expect(chart.locator(".chart-tooltip:visible")).toHaveCount(1);
    await page.keyboard.press("Home");
    expect(await focusedLabel(page)).toBe(labels[0]);
    await page.keyboard.press("ArrowLeft");
    expect(await focusedLabel(page)).toBe(labels[0]);
    await page.keyboard.press("ArrowRight");
    expect(await focusedLabel(page)).toBe(labels[1]);
    await expect(tooltip).toBeVisible();

    // The point last visited is the chart's stop from then on, a redraw notwithstanding.
    await page.keyboard.press("Tab");
    await dashboard.refreshLibrary();
    await expect(stop).toHaveCount(1);
    await page.keyboard.press("Shift+Tab");
    expect(await focusedLabel(page)).toBe(labels[1]);
    await page.keyboard.press("End");
    expect(await focusedLabel(page)).toBe(labels.at(-1));
  }

  // The focused point and its tooltip, in either theme and at either size.
  for (const theme of ["ライト", "ダーク"]) {
    await dashboard.goTo("#settings");
    await dashboard.button(theme).click();
    for (const size of [
      { width: 800, height: 560 },
      { width: 1360, height: 860 },
    ]) {
      await page.setViewportSize(size);
      await dashboard.goTo("#stats");
      const chart = page.getByRole("group", { name: /^試合ごとの/ });
      await chart.locator('.chart-target[tabindex="0"]').focus();
      await page.keyboard.press("ArrowLeft");
      await expect(chart.locator(".chart-tooltip:visible")).toHaveCount(1);
      await chart.screenshot({ path: test.info().outputPath(`trend-${theme}-${size.width}.png`) });
    }
  }
});

const lastPlayRow = (page: Page) => page.getByRole("main").locator(".last-play .clip-grid");

/** How much of the focused control the row shows, or null when the focus is outside the row. */
const shownInRow = (row: Locator) =>
  row.evaluate((grid) => {
    const focused = document.activeElement;
    if (!focused || !grid.contains(focused)) return null;
    const control = focused.getBoundingClientRect();
    const frame = grid.getBoundingClientRect();
    const width = Math.min(control.right, frame.right) - Math.max(control.left, frame.left);
    const height = Math.min(control.bottom, frame.bottom) - Math.max(control.top, frame.top);
    return (Math.max(0, width) * Math.max(0, height)) / (control.width * control.height);
  });

test.describe("on a day with more highlights than its row shows", () => {
  // The whole match of the third recording has many, beside one each of the other two.
  test.use({ stageFlags: "--signed-in --recordings 3" });

  test("every control that Tab reaches in 前回のプレイ is scrolled fully into its row", async ({
    dashboard,
    page,
  }) => {
    const row = lastPlayRow(page);
    const shownShare = () => shownInRow(row);
    for (const size of [
      { width: 1360, height: 860 },
      { width: 1920, height: 1080 },
    ]) {
      await page.setViewportSize(size);
      await dashboard.open("#overview");
      const plays = row.getByRole("button", { name: /を再生$/ });
      const cards = await plays.count();
      // More cards than fit, so that the last ones lie beyond the row's edge.
      expect(await row.evaluate((grid) => grid.scrollWidth > grid.clientWidth)).toBe(true);
      await dashboard.button("この日の見どころを続けて再生").focus();
      // Through the row and out of it, then back from its end to its start.
      for (const key of ["Tab", "Shift+Tab"]) {
        const reached: number[] = [];
        for (let step = 0; step < 100; step++) {
          await page.keyboard.press(key);
          const share = await shownShare();
          if (share === null && reached.length > 0) break;
          if (share !== null) reached.push(share);
        }
        const what = `${key} at ${size.width}`;
        expect(reached.length, what).toBeGreaterThanOrEqual(cards);
        expect(Math.min(...reached), `${what}: the least shown of the row's controls`).toBeGreaterThan(0.99);
      }
      if (size.width === 1360) {
        // The play button of the card that only peeks in at the row's edge.
        await dashboard.open("#overview");
        await dashboard.button("お気に入り", row.locator(".clip-card").nth(3)).focus();
        await page.keyboard.press("Tab");
        await expect(plays.nth(4)).toBeFocused();
        expect(await shownShare()).toBeGreaterThan(0.99);
        await row.screenshot({ path: test.info().outputPath("last-play-focused.png") });
        // The focus ring shows on the button's edge, over its picture.
        const focus = await page.evaluate(() =>
          getComputedStyle(document.documentElement).getPropertyValue("--focus").trim(),
        );
        const shot = sharp(await plays.nth(4).screenshot());
        const { data, info } = await shot.raw().toBuffer({ resolveWithObject: true });
        const at = (info.height >> 1) * info.width * info.channels;
        const edge = [...data.subarray(at, at + 3)].map((value) => value.toString(16).padStart(2, "0"));
        expect(`#${edge.join("")}`).toBe(focus);
      }
    }
  });
  test("the arrow keys in 前回のプレイ move the focus from card to card, and the row follows it", async ({
    dashboard,
    page,
  }) => {
    const row = lastPlayRow(page);
    for (const size of [
      { width: 1280, height: 800 },
      { width: 1920, height: 1080 },
    ]) {
      await page.setViewportSize(size);
      await dashboard.open("#overview");
      for (const name of [/を再生$/, "お気に入り"]) {
        const controls = row.getByRole("button", { name, exact: true });
        const count = await controls.count();
        expect(count).toBeGreaterThan(4);
        await controls.first().focus();
        // To the end, one step beyond it, and back to the start.
        const steps = [
          ...Array.from(
            { length: count },
            (_, index) => ["ArrowRight", Math.min(index + 1, count - 1)] as const,
          ),
          ...Array.from(
            { length: count },
            (_, index) => ["ArrowLeft", Math.max(count - 2 - index, 0)] as const,
          ),
        ];
        for (const [key, expected] of steps) {
          await page.keyboard.press(key);
          const what = `${key} to ${expected} of ${name} at ${size.width}`;
          await expect(controls.nth(expected), what).toBeFocused();
          expect(await shownInRow(row), what).toBeGreaterThan(0.99);
        }
      }
    }
  });

  test("a focused kill mark is drawn above the marks beside it, with its ring whole", async ({
    dashboard,
    stage,
    page,
  }) => {
    await dashboard.open("#overview");
    const { clips } = await dashboard.snapshot();
    const clipsOf = (matchId: string) => clips.filter((clip) => clip.match === matchId).length;
    const [whole] = [...stage.setting.history].sort((a, b) => clipsOf(b.matchId) - clipsOf(a.matchId));
    await dashboard.open(`#stats/${whole!.matchId}`);
    await dashboard.link(/まるごと録画/, dashboard.main.locator("section", { hasText: "試合録画" })).click();
    const dialog = page.getByRole("dialog");
    const marks = dialog.locator(".media-mark");
    await expect.poll(() => marks.count()).toBeGreaterThan(20);
    await dashboard.button("一時停止", dialog).click();
    await expect(dashboard.button("再生", dialog)).toBeVisible();

    // Each mark from the keyboard in turn; the ring's inner pixels, along its four sides, are all its colour.
    await marks.first().focus();
    await page.keyboard.press("Tab");
    await page.keyboard.press("Shift+Tab");
    const count = await marks.count();
    const cut: string[] = [];
    let overlapped = 0;
    for (let index = 0; index < count; index++) {
      if (index > 0) await page.keyboard.press("Tab");
      const mark = marks.nth(index);
      await expect(mark).toBeFocused();
      const look = await mark.evaluate((element) => {
        const style = getComputedStyle(element);
        const box = element.getBoundingClientRect();
        const next = element.nextElementSibling?.getBoundingClientRect();
        return {
          box: { left: box.left, top: box.top, right: box.right, bottom: box.bottom },
          offset: parseFloat(style.outlineOffset),
          width: parseFloat(style.outlineWidth),
          colour: style.outlineColor.match(/\d+/g)!.slice(0, 3).map(Number),
          overlapped: next !== undefined && next.left < box.right,
          name: element.ariaLabel,
        };
      });
      if (look.overlapped) overlapped++;
      const { box, offset, width } = look;
      const region = {
        x: Math.floor(box.left) - 8,
        y: Math.floor(box.top) - 8,
        width: Math.ceil(box.right - box.left) + 17,
        height: Math.ceil(box.bottom - box.top) + 17,
      };
      if (look.overlapped && overlapped === 1) {
        const wider = { ...region, x: region.x - 40, width: region.width + 80 };
        await page.screenshot({ clip: wider, path: test.info().outputPath("kill-mark-focused.png") });
      }
      const shot = sharp(await page.screenshot({ clip: region }));
      const { data, info } = await shot.raw().toBuffer({ resolveWithObject: true });
      const pixel = (x: number, y: number) => {
        const at = ((y - region.y) * info.width + (x - region.x)) * info.channels;
        return [...data.subarray(at, at + 3)];
      };
      // A pixel that the ring covers whole, halfway along each side, away from its rounded corners.
      const [left, right] = [Math.ceil(box.left - offset - width), Math.ceil(box.right + offset)];
      const [top, bottom] = [Math.ceil(box.top - offset - width), Math.ceil(box.bottom + offset)];
      const [middle, centre] = [
        Math.floor((box.left + box.right) / 2),
        Math.floor((box.top + box.bottom) / 2),
      ];
      const ring = [pixel(middle, top), pixel(middle, bottom), pixel(left, centre), pixel(right, centre)];
      const off = ring.filter((rgb) =>
        rgb.some((value, channel) => Math.abs(value - look.colour[channel]!) > 3),
      );
      if (off.length > 0) cut.push(`${look.name}: ${off.length} of ${ring.length}`);
    }
    expect(overlapped, "marks that the next one overlaps").toBeGreaterThan(5);
    expect(cut, "marks whose ring is cut").toEqual([]);
  });

  for (const theme of THEMES)
    for (const size of [
      { width: 800, height: 700 },
      { width: 1280, height: 800 },
      { width: 1920, height: 1080 },
    ])
      test(`a control that the browser scrolls into the window shows its ring whole, which stands out from what lies behind it, ${theme} at ${size.width}`, async ({
        dashboard,
        page,
      }) => {
        await chooseTheme(dashboard, theme);
        const { clips } = await dashboard.snapshot();
        const counts = new Map<string, number>();
        for (const clip of clips) counts.set(clip.match, (counts.get(clip.match) ?? 0) + 1);
        const [busiest] = [...counts].sort((a, b) => b[1] - a[1]);
        await page.setViewportSize(size);
        let [scrolled, least] = [0, Infinity];
        for (const hash of ["#overview", "#clips", "#stats", `#stats/${busiest![0]}/rounds`, "#settings"]) {
          await dashboard.open(hash);
          const cut: string[] = [];
          const faint: string[] = [];
          let pictured = false;
          // Down through the page to the last control of the screen, and back up to the page's first, the link
          // that skips to the screen.
          for (const key of ["Tab", "Shift+Tab"]) {
            for (let step = 0; step < 400; step++) {
              const before = await page.evaluate(() => scrollY);
              await page.keyboard.press(key);
              const ring = await ringInWindow(page);
              if (!ring) continue;
              if ((await page.evaluate(() => scrollY)) !== before) scrolled++;
              if (ring.share < 0.999) cut.push(`${key} ${ring.name}: ${ring.share.toFixed(2)}`);
              // Each stop once: those of the screen on the way down, those around it on the way up.
              const around = await page.evaluate(() => document.activeElement!.closest("#main") === null);
              const seen = (key === "Tab") !== around ? await ringContrast(page) : null;
              if (seen && size.width === 800 && !pictured) {
                // The first picture of the screen that takes the focus, and the ring around it.
                const island = await page.evaluate(() => {
                  const focused = document.activeElement!;
                  if (!focused.matches(".dark-island")) return null;
                  const { x, y, width, height } = focused.getBoundingClientRect();
                  return {
                    x: Math.max(0, x - 16),
                    y: Math.max(0, y - 16),
                    width: width + 32,
                    height: height + 32,
                  };
                });
                if (island) {
                  pictured = true;
                  const screen = hash.split("/").at(-1)!.replace("#", "");
                  const path = test.info().outputPath(`focused-picture-${screen}.png`);
                  await page.screenshot({ clip: island, path });
                }
              }
              if (seen && seen.contrast < 3)
                faint.push(
                  `${seen.name}, ${seen.side}: ${seen.ring} on ${seen.behind}, ${seen.contrast.toFixed(2)}`,
                );
              if (seen && seen.contrast < least) {
                least = seen.contrast;
                test.info().annotations.push({
                  type: "weakest ring so far",
                  description: `${seen.contrast.toFixed(2)}: ${seen.name} on ${hash}, ${seen.side}, ${seen.ring} on ${seen.behind}`,
                });
              }
              const atEnd = await page.evaluate((forward) => {
                const focused = document.activeElement!;
                const controls = [
                  ...document.querySelectorAll<HTMLElement>("#main :is(a[href], button, input, select)"),
                ];
                const reachable = controls.filter(
                  (control) => control.tabIndex >= 0 && control.checkVisibility(),
                );
                return forward ? focused === reachable.at(-1) : focused.matches(".skip");
              }, key === "Tab");
              if (atEnd) break;
            }
          }
          // Every screen has its say before the journey fails.
          expect.soft(cut, `${hash}: rings cut by the window's edge`).toEqual([]);
          expect.soft(faint, `${hash}: rings of less than 3 : 1 against what lies behind them`).toEqual([]);
        }
        expect(scrolled, "steps that scrolled the window").toBeGreaterThan(10);
      });

  test("the tabs of クリップ管理 are one stop, stepped through by the arrow keys, Home and End", async ({
    dashboard,
    page,
  }) => {
    await dashboard.open("#clips");
    const list = page.getByRole("tablist", { name: "動画の種類" });
    const tabs = list.getByRole("tab");
    await expect(tabs).toHaveCount(3);
    await expect(list.locator('[tabindex="0"]')).toHaveCount(1);
    await tabs.first().focus();
    for (const [key, chosen] of [
      ["ArrowRight", 1],
      ["ArrowRight", 2],
      ["ArrowRight", 0],
      ["ArrowLeft", 2],
      ["Home", 0],
      ["End", 2],
      ["ArrowLeft", 1],
    ] as const) {
      await page.keyboard.press(key);
      await expect(tabs.nth(chosen), key).toBeFocused();
      await expect(tabs.nth(chosen), key).toHaveAttribute("aria-selected", "true");
      await expect(list.locator('[tabindex="0"]'), key).toHaveCount(1);
    }
    await expect(dashboard.main.locator(".clip-card").first()).toBeVisible();
    // Tab leaves the tabs, and Shift+Tab comes back to the chosen one.
    await page.keyboard.press("Tab");
    expect(await list.evaluate((tablist) => tablist.contains(document.activeElement))).toBe(false);
    await page.keyboard.press("Shift+Tab");
    await expect(tabs.nth(1)).toBeFocused();
  });
});

test("a button that waits on its own work keeps the focus, pressed from the keyboard", async ({
  dashboard,
  page,
}) => {
  await dashboard.open("#settings");
  const main = dashboard.main;
  const discord = main.getByRole("checkbox", { name: "キル集に Discord の音声を入れる" });
  const cases: {
    control: Locator;
    key: string;
    prepare?: () => Promise<unknown>;
    done: () => Promise<void>;
  }[] = [
    {
      control: dashboard.button("上限を保存"),
      key: "Enter",
      prepare: () => dashboard.field("limit_gb").fill("150"),
      done: () => expect(main.getByText("容量の上限を保存しました。")).toBeVisible(),
    },
    {
      control: dashboard.button("録画設定を保存"),
      key: "Enter",
      prepare: () => dashboard.field("target").selectOption({ label: "メインモニター全体" }),
      done: () => expect(main.getByText("録画設定を保存しました。")).toBeVisible(),
    },
    {
      control: dashboard.button("ライト"),
      key: "Enter",
      done: () => expect(page.locator("html")).toHaveAttribute("data-theme", "light"),
    },
    { control: discord, key: "Space", done: () => expect(discord).not.toBeChecked() },
  ];
  for (const { control, key, prepare, done } of cases) {
    await prepare?.();
    await control.focus();
    const watch = await watchFocus(control);
    await page.keyboard.press(key);
    await done();
    // Once the application's next state is in, the control has done with its work.
    await dashboard.nextPoll();
    const name = (await control.getAttribute("aria-label")) ?? (await control.innerText());
    expect(await watch.seen(), `what had the focus after ${name}`).toEqual(["it"]);
  }
  // One with nothing to save refuses the press, and keeps the focus.
  const saveLimit = dashboard.button("上限を保存");
  await expect(saveLimit).toHaveAttribute("aria-disabled", "true");
  const sent: string[] = [];
  page.on("request", (request) => request.method() === "POST" && sent.push(request.url()));
  await saveLimit.press("Enter");
  await dashboard.nextPoll();
  await expect(saveLimit).toBeFocused();
  expect(sent).toEqual([]);
});

test.describe("with two Riot IDs", () => {
  test.use({ stageFlags: "--no-riot-id" });

  test("a removed Riot ID hands the focus to the next row, and the last one to the list's heading", async ({
    dashboard,
    stage,
    page,
  }) => {
    await dashboard.open("#settings");
    await signIn(dashboard, stage);
    await register(dashboard, "Hayate#JP1");
    await register(dashboard, "Kaede#JP2");
    const panel = dashboard.main.locator("section", { has: page.getByRole("heading", { name: "Riot ID" }) });
    const rowOf = (riotId: string) => panel.getByRole("listitem").filter({ hasText: riotId });
    const removeWithKeys = async (riotId: string) => {
      await dashboard.button("外す", rowOf(riotId)).press("Enter");
      const confirmation = page.getByRole("dialog");
      await expect(confirmation).toContainText(riotId);
      await page.keyboard.press("Tab");
      await expect(dashboard.button("外す", confirmation)).toBeFocused();
      await page.keyboard.press("Enter");
      await expect(rowOf(riotId)).toBeHidden();
    };

    // While one of the account's actions runs, every button of the list keeps the focus and refuses a press.
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    await page.route("**/api/desktop", async (route) => {
      if (route.request().method() === "POST") await held;
      await route.continue();
    });
    await dashboard.button("選ぶ", rowOf("Kaede#JP2")).press("Enter");
    const busyRemoval = dashboard.button("外す", rowOf("Hayate#JP1"));
    await expect(busyRemoval).toHaveAttribute("aria-disabled", "true");
    await busyRemoval.press("Enter");
    await expect(busyRemoval).toBeFocused();
    await expect(page.getByRole("dialog")).toBeHidden();
    release();
    await page.unrouteAll({ behavior: "wait" });
    await expect(rowOf("Kaede#JP2")).toContainText("選択中");

    await removeWithKeys("Hayate#JP1");
    const next = rowOf("Kaede#JP2").getByRole("button").first();
    await expect(next).toBeFocused();
    expect(await hasRing(next)).toBe(true);

    await removeWithKeys("Kaede#JP2");
    const heading = panel.getByRole("heading", { name: "Riot ID" });
    await expect(heading).toBeFocused();
    expect(await hasRing(heading)).toBe(true);
    await panel.screenshot({ path: test.info().outputPath("riot-id-heading-focused.png") });
  });

  test("a question asked again before the browser tells of the last one's close stays open, and only its own answer acts", async ({
    dashboard,
    stage,
    page,
  }) => {
    await dashboard.open("#settings");
    await signIn(dashboard, stage);
    // The first stays chosen, and each question about it is closed unanswered; the other goes each time, and
    // is registered again for the next.
    const [kept, other] = ["Hayate#JP1", "Kaede#JP2"];
    const panel = dashboard.main.locator("section", { has: page.getByRole("heading", { name: "Riot ID" }) });
    const rowOf = (riotId: string) => panel.getByRole("listitem").filter({ hasText: riotId });
    const question = page.getByRole("dialog");
    await register(dashboard, kept);
    for (const theme of THEMES)
      for (const width of [800, 1280]) {
        const what = `${theme} at ${width}`;
        await chooseTheme(dashboard, theme);
        await page.setViewportSize({ width, height: 700 });
        await register(dashboard, other);
        await dashboard.button("外す", rowOf(kept)).press("Enter");
        await expect(question).toContainText(kept);
        // Closed, and the next question asked in the same task: the close event can only come after it opened.
        const order = await page.evaluateHandle(() => [] as string[]);
        await page.evaluate(
          ([shown, ask, order]) => {
            const dialog = shown as HTMLDialogElement;
            const closed = () => order.push(dialog.open ? "while open" : "closed");
            dialog.addEventListener("close", closed, { once: true });
            dialog.close();
            (ask as HTMLElement).click();
          },
          [
            await question.elementHandle(),
            await dashboard.button("外す", rowOf(other)).elementHandle(),
            order,
          ] as const,
        );
        await expect.poll(() => order.evaluate((events) => events), what).toEqual(["while open"]);
        await expect(question, what).toBeVisible();
        await expect(question, what).toContainText(`${other} の登録を外しますか？`);
        await expect(dashboard.button("キャンセル", question), what).toBeFocused();
        await page.keyboard.press("Tab");
        await expect(dashboard.button("外す", question)).toBeFocused();
        await page.keyboard.press("Enter");
        await expect(rowOf(other), what).toHaveCount(0);
        // The list as the application has it once more, with the question closed unanswered left alone.
        await dashboard.nextPoll();
        await expect(rowOf(kept), what).toHaveCount(1);
      }
  });
});

test.describe("with four clips", () => {
  test.use({ stageFlags: "--signed-in --recordings 2" });

  test("Enter on 次へ and 前へ plays on through the queue and back, and never closes the player", async ({
    dashboard,
    page,
  }) => {
    await dashboard.open("#clips");
    await page.getByRole("tab", { name: /^全クリップ/ }).click();
    const plays = dashboard.main.getByRole("button", { name: /を再生$/ });
    await expect(plays).toHaveCount(4);
    const titles = await plays.evaluateAll((buttons) =>
      buttons.map((button) => button.ariaLabel!.replace(/を再生$/, "")),
    );
    await plays.first().press("Enter");
    const dialog = page.getByRole("dialog");
    const heading = dialog.getByRole("heading", { level: 2 });
    await expect(heading).toHaveText(titles[0]!);
    const [previous, next] = [dashboard.button("前へ", dialog), dashboard.button("次へ", dialog)];
    await next.focus();
    // At either end the button that was pressed is disabled, and the focus goes over to the other.
    for (const [shown, focused] of [
      [1, next],
      [2, next],
      [3, previous],
      [2, previous],
      [1, previous],
      [0, next],
      [1, next],
    ] as const) {
      await page.keyboard.press("Enter");
      await expect(heading).toHaveText(titles[shown]!);
      await expect(focused).toBeFocused();
      expect(await hasRing(focused)).toBe(true);
    }
    await expect(dialog).toBeVisible();
  });
});

test.describe("with a recording to make a killreel of", () => {
  test.use({ stageFlags: "--signed-in --recordings 1" });

  type Watched = Window & { focusDuringJob?: string[] };
  /** From now on, what has the focus at every step of the page's killreel job, once the page has drawn it. */
  const watchFocusDuringJob = (page: import("@playwright/test").Page) =>
    page.evaluate(() => {
      const watched = window as Watched;
      if (!watched.focusDuringJob)
        addEventListener("quorvine:reel-status", () => {
          if (!window.quorvinePlayer.reelJob()?.making) return;
          const focused = document.activeElement as HTMLElement | null;
          watched.focusDuringJob!.push(
            !focused || focused === document.body ? "body" : focused.innerText.trim(),
          );
        });
      watched.focusDuringJob = [];
    });
  const focusDuringJob = (page: import("@playwright/test").Page) =>
    page.evaluate(() => (window as Watched).focusDuringJob!);
  const jobOver = (page: import("@playwright/test").Page) =>
    expect
      .poll(() => page.evaluate(() => window.quorvinePlayer.reelJob()?.making), { timeout: 120_000 })
      .toBe(false);

  test("a killreel job keeps the focus on its button, and its end moves the focus only from there", async ({
    dashboard,
    stage,
    page,
  }) => {
    const [newest] = stage.setting.history;
    await dashboard.open(`#stats/${newest!.matchId}`);
    await dashboard.link(/まるごと録画/, dashboard.main.locator("section", { hasText: "試合録画" })).click();
    const dialog = page.getByRole("dialog");
    await watchFocusDuringJob(page);
    const jobs: string[] = [];
    page.on("request", (request) => {
      if (request.method() === "POST" && request.url().endsWith("/api/killreel")) jobs.push(request.url());
    });

    // Left where the job put it, the focus goes on to the reel that the job made.
    const make = dashboard.button("キル集を作る", dialog);
    await make.press("Enter");
    await jobOver(page);
    const seen = await focusDuringJob(page);
    expect(seen.length).toBeGreaterThan(0);
    expect(new Set(seen)).toEqual(new Set(["キル集を作る"]));
    const back = dashboard.button(/試合全体に戻る/, dialog);
    await expect(back).toBeFocused();

    // Moved by the user meanwhile, it stays where they put it, and so does the match.
    await back.press("Enter");
    const remake = dashboard.button("作り直す", dialog);
    await remake.press("Enter");
    await expect(remake).toHaveAttribute("aria-disabled", "true");
    await expect(remake).toBeFocused();
    // Busy, it refuses a second press.
    await remake.press("Enter");
    const play = dashboard.button(/キル集を再生/, dialog);
    await play.focus();
    await jobOver(page);
    await expect(dialog.locator(".mp-reel-status")).toBeEmpty();
    await expect(play).toBeFocused();
    await expect(back).toBeHidden();

    // The match's own button keeps the focus through the job too.
    await page.keyboard.press("Escape");
    await expect(dialog).toBeHidden();
    await watchFocusDuringJob(page);
    const panel = dashboard.main.locator("section", { hasText: "試合録画" });
    const rebuild = dashboard.button("キル集を作り直す", panel);
    await rebuild.press("Enter");
    await expect(rebuild).toHaveAttribute("aria-disabled", "true");
    await rebuild.press("Enter");
    await jobOver(page);
    expect(jobs, "one job for each button's first press").toHaveLength(3);
    const seenOnPage = await focusDuringJob(page);
    expect(seenOnPage.length).toBeGreaterThan(0);
    expect(new Set(seenOnPage)).toEqual(new Set(["キル集を作り直す"]));
    await expect(rebuild).toBeFocused();
  });
});

async function chooseTheme(dashboard: import("./harness/dashboard").Dashboard, theme: string): Promise<void> {
  await dashboard.open("#settings");
  await dashboard.button(theme).click();
  await expect(dashboard.page.locator("html")).toHaveAttribute(
    "data-theme",
    theme === "ライト" ? "light" : "dark",
  );
}

/** Where the focus is, in words: "body" for the page itself, else the name of what has it. */
const focusedName = (page: Page) =>
  page.evaluate(() => {
    const focused = document.activeElement as HTMLElement | null;
    if (!focused || focused === document.body) return "body";
    return focused.ariaLabel || focused.innerText?.trim().slice(0, 30) || focused.tagName;
  });

/**
 * Presses `key` again and again: each press moves the focus on, never out of `container`, and the controls
 * come round again within `presses`.
 */
async function expectTabToGoRound(container: Locator, key: string, presses: number, what: string) {
  const page = container.page();
  const seen: string[] = [];
  for (let step = 0; step < presses; step++) {
    await page.keyboard.press(key);
    const inside = await container.evaluate((element) => element.contains(document.activeElement));
    seen.push(inside ? await focusedName(page) : `outside: ${await focusedName(page)}`);
  }
  expect(
    seen.filter((name) => name.startsWith("outside")),
    what,
  ).toEqual([]);
  const stayed = seen.filter((name, step) => step > 0 && name === seen[step - 1]);
  expect(stayed, `${what}: presses that left the focus where it was`).toEqual([]);
  expect(new Set(seen).size, `${what}: goes round`).toBeLessThan(seen.length / 2);
}

test.describe("signed in", () => {
  test.use({ stageFlags: "--signed-in" });

  test("the side menu, open at a narrow width, keeps Tab inside it, and Escape closes it back to メニュー", async ({
    dashboard,
    page,
  }) => {
    await page.setViewportSize({ width: 800, height: 700 });
    for (const theme of THEMES) {
      await chooseTheme(dashboard, theme);
      await dashboard.goTo("#overview");
      const menu = dashboard.button("メニュー");
      const sidebar = page.locator(".sidebar");
      await menu.press("Enter");
      await expect(menu).toHaveAttribute("aria-expanded", "true");
      // What lies under the dimmed page is out of reach, for the keyboard and for assistive technology alike.
      const sevenDays = dashboard.button("7日");
      await sevenDays.evaluate((button) => button.focus());
      await expect(sevenDays).not.toBeFocused();
      for (const key of ["Tab", "Shift+Tab"]) {
        // Round and round: every control of the menu comes back.
        await expectTabToGoRound(sidebar, key, 20, `${key} in the open menu, ${theme}`);
      }
      await page.keyboard.press("Escape");
      await expect(menu).toBeFocused();
      expect(await hasRing(menu)).toBe(true);
      await expect(menu).toHaveAttribute("aria-expanded", "false");
      await expect(sidebar).toBeHidden();
      // And the page is within reach again: 7日 is reached, and works by Enter.
      for (
        let step = 0;
        step < 40 && !(await sevenDays.evaluate((button) => button === document.activeElement));
        step++
      )
        await page.keyboard.press("Tab");
      await expect(sevenDays).toBeFocused();
      await expect(sevenDays).toHaveAttribute("aria-pressed", "false");
      await page.keyboard.press("Enter");
      await expect(sevenDays).toHaveAttribute("aria-pressed", "true");

      // A window widened with the menu open shows it beside the page, which nothing keeps out of reach.
      await menu.press("Enter");
      await expect(menu).toHaveAttribute("aria-expanded", "true");
      await page.setViewportSize({ width: 1280, height: 800 });
      await sevenDays.evaluate((button) => button.focus());
      await expect(sevenDays).toBeFocused();
      await page.setViewportSize({ width: 800, height: 700 });
      await expect(sidebar).toBeHidden();
    }
  });

  test("every row of tabs switches by Enter and by Space, and the focused tab stays in sight", async ({
    dashboard,
    stage,
    page,
  }) => {
    const [match] = stage.setting.history;
    const detail = `#stats/${match!.matchId}`;
    const tabOf = (row: string, label: string) =>
      dashboard.main.getByRole("navigation", { name: row }).getByRole("link", { name: label, exact: true });
    // A row of links for the routes, reached by Tab from the tab that is chosen.
    const linkRows = [
      { from: "#stats", row: "スタッツの切り口", label: "戦歴", to: "#stats/history" },
      { from: "#stats/history", row: "スタッツの切り口", label: "マップ", to: "#stats/maps" },
      { from: detail, row: "試合詳細のタブ", label: "ラウンド", to: `${detail}/rounds` },
      { from: `${detail}/rounds`, row: "試合詳細のタブ", label: "チーム分析", to: `${detail}/teams` },
    ];
    for (const theme of THEMES) {
      await chooseTheme(dashboard, theme);
      for (const width of [800, 1280]) {
        await page.setViewportSize({ width, height: 700 });
        for (const key of ["Enter", "Space"]) {
          for (const { from, row, label, to } of linkRows) {
            const what = `${key} on ${label} from ${from}, ${theme} at ${width}`;
            await dashboard.goTo(from);
            await dashboard.main
              .getByRole("navigation", { name: row })
              .locator('[aria-current="page"]')
              .focus();
            const tab = tabOf(row, label);
            for (
              let step = 0;
              step < 8 && !(await tab.evaluate((link) => link === document.activeElement));
              step++
            )
              await page.keyboard.press("Tab");
            await expect(tab, what).toBeFocused();
            await page.keyboard.press(key);
            await expect(page, what).toHaveURL(new RegExp(`${to.replace(/[/#]/g, "\\$&")}$`));
            await expect(tab, what).toHaveAttribute("aria-current", "page");
            await expect(tab, what).toBeFocused();
            expect(await hasRing(tab), what).toBe(true);
            expect((await ringInWindow(page))?.share, what).toBeGreaterThan(0.999);
            // Pressed again on the chosen tab, the key leaves the page where it is.
            const before = await page.evaluate(() => scrollY);
            await page.keyboard.press(key);
            await page.evaluate(() => new Promise(requestAnimationFrame));
            expect(await page.evaluate(() => scrollY), `${what}, again`).toBe(before);
            expect((await ringInWindow(page))?.share, `${what}, again`).toBeGreaterThan(0.999);
          }
          // The tabs of クリップ管理 are buttons of a tablist, which take the same keys.
          await dashboard.goTo("#clips");
          const clipTabs = dashboard.main.getByRole("tablist", { name: "動画の種類" }).getByRole("tab");
          await clipTabs.first().focus();
          await page.keyboard.press("ArrowRight");
          await page.keyboard.press(key);
          const what = `${key} on クリップ管理's tabs, ${theme} at ${width}`;
          await expect(clipTabs.nth(1), what).toBeFocused();
          await expect(clipTabs.nth(1), what).toHaveAttribute("aria-selected", "true");
          expect((await ringInWindow(page))?.share, what).toBeGreaterThan(0.999);
        }
      }
    }
  });

  test("the focus never leaves the history's region out of sight: its start and its ring are shown", async ({
    dashboard,
    page,
  }) => {
    for (const theme of THEMES) {
      await chooseTheme(dashboard, theme);
      for (const size of [
        { width: 1280, height: 800 },
        { width: 1920, height: 1080 },
        { width: 800, height: 700 },
      ]) {
        await page.setViewportSize(size);
        await dashboard.goTo("#stats/history");
        const region = dashboard.main.getByRole("region", { name: "日付別の戦歴" });
        expect(await region.evaluate((element) => element.getBoundingClientRect().height > innerHeight)).toBe(
          true,
        );
        const sight = () =>
          region.evaluate((element) => {
            const style = getComputedStyle(element);
            const reach = parseFloat(style.outlineOffset) + parseFloat(style.outlineWidth);
            // At a narrow width the top bar stays over the page.
            const bar = document.querySelector(".topbar")!.getBoundingClientRect();
            const top = bar.height > 0 ? bar.bottom : 0;
            const ringTop = element.getBoundingClientRect().top - reach;
            const header = element.querySelector("thead")!.getBoundingClientRect();
            return {
              ringShown: ringTop >= top - 0.5,
              headerShown: header.top >= top && header.bottom <= innerHeight,
            };
          });
        const checkSight = (what: string) =>
          expect.poll(sight, what).toEqual({ ringShown: true, headerShown: true });
        // From the tab above it, as the player comes to it, and back up from a row that the window was scrolled to.
        const onRegion = () => region.evaluate((element) => element === document.activeElement);
        await dashboard.main.getByRole("link", { name: "戦歴", exact: true }).focus();
        for (let step = 0; step < 40 && !(await onRegion()); step++) await page.keyboard.press("Tab");
        await expect(region).toBeFocused();
        await checkSight(`${theme} at ${size.width}, Tab`);
        const row = region.getByRole("link").nth(5);
        await row.evaluate((link) => {
          link.scrollIntoView({ block: "start" });
          link.focus({ preventScroll: true });
        });
        for (let step = 0; step < 40 && !(await onRegion()); step++) await page.keyboard.press("Shift+Tab");
        await expect(region).toBeFocused();
        await checkSight(`${theme} at ${size.width}, Shift+Tab`);
        if (size.width !== 1920)
          await page.screenshot({
            path: test.info().outputPath(`history-region-${theme}-${size.width}.png`),
          });
        // A click in it, on a day's heading where the player reads, leaves the window where it is, once the
        // frame in which it would have moved is drawn.
        const cell = region.locator(".history-day th").nth(2);
        await cell.evaluate((element) => element.scrollIntoView({ block: "center" }));
        await page.evaluate(() => (document.activeElement as HTMLElement).blur());
        const before = await page.evaluate(() => scrollY);
        await cell.click();
        await expect(region).toBeFocused();
        await page.evaluate(() => new Promise(requestAnimationFrame));
        await page.evaluate(() => new Promise(requestAnimationFrame));
        expect(await page.evaluate(() => scrollY), `a click, ${theme} at ${size.width}`).toBe(before);
      }
    }
  });
});

/**
 * The colour of the control's second pixel from each edge, halfway along it, as `#rrggbb`: a ring two pixels
 * wide drawn inside the control covers it whole, however the control's edge falls between pixels.
 */
async function edgeColours(control: Locator): Promise<Record<"left" | "top" | "right" | "bottom", string>> {
  const { data, info } = await sharp(await control.screenshot())
    .raw()
    .toBuffer({ resolveWithObject: true });
  const at = (x: number, y: number) => {
    const start = (y * info.width + x) * info.channels;
    return `#${[...data.subarray(start, start + 3)].map((value) => value.toString(16).padStart(2, "0")).join("")}`;
  };
  const [middle, centre] = [info.width >> 1, info.height >> 1];
  return {
    left: at(1, centre),
    top: at(middle, 1),
    right: at(info.width - 2, centre),
    bottom: at(middle, info.height - 2),
  };
}

test.describe("with a match of many clips", () => {
  test.use({ stageFlags: "--signed-in --recordings 3" });

  test("a card's ring in a match's clip list is drawn inside the card, whole", async ({
    dashboard,
    page,
  }) => {
    await dashboard.open("#overview");
    const { clips } = await dashboard.snapshot();
    const counts = new Map<string, number>();
    for (const clip of clips) counts.set(clip.match, (counts.get(clip.match) ?? 0) + 1);
    const [busiest] = [...counts].sort((a, b) => b[1] - a[1]);
    for (const theme of THEMES) {
      await chooseTheme(dashboard, theme);
      for (const size of [
        { width: 1280, height: 800 },
        { width: 1920, height: 1080 },
      ]) {
        await page.setViewportSize(size);
        await dashboard.goTo(`#stats/${busiest![0]}`);
        const list = dashboard.main.getByRole("region", { name: "この試合のクリップ一覧" });
        expect(await list.evaluate((element) => element.scrollHeight > element.clientHeight)).toBe(true);
        // From the list to its first card, and on through the cards down the list and back to the first.
        await list.focus();
        await page.keyboard.press("Tab");
        const plays = list.getByRole("button", { name: /を再生$/ });
        const what = `${theme} at ${size.width}`;
        await expect(plays.first(), what).toBeFocused();
        // The picture is a dark island, with the dark theme's ring in either theme.
        const focus = await plays
          .first()
          .evaluate((button) => getComputedStyle(button).getPropertyValue("--focus").trim());
        const whole = { left: focus, top: focus, right: focus, bottom: focus };
        expect(await edgeColours(plays.first()), `the first card's ring, ${what}`).toEqual(whole);
        if (size.width === 1280)
          await list.screenshot({ path: test.info().outputPath(`match-clips-focused-${theme}.png`) });
        const last = (await plays.count()) - 1;
        await plays.nth(last).focus();
        expect(await edgeColours(plays.nth(last)), `the last card's ring, ${what}`).toEqual(whole);
      }
    }
  });
});

test.describe("with a recording and a Riot ID", () => {
  test.use({ stageFlags: "--signed-in --recordings 1" });

  test("a dialog's Tab cycle goes round its own controls and never through the page", async ({
    dashboard,
    page,
  }) => {
    const dialog = page.getByRole("dialog");
    const riotIds = dashboard.main.locator("section", {
      has: page.getByRole("heading", { name: "Riot ID" }),
    });
    const cases = [
      {
        name: "the Riot ID's confirmation",
        open: async () => {
          await dashboard.goTo("#settings");
          await dashboard.button("外す", riotIds).first().press("Enter");
        },
        presses: 9,
      },
      {
        name: "退会",
        open: async () => {
          await dashboard.goTo("#settings");
          await dashboard.button("退会").press("Enter");
        },
        presses: 12,
      },
      {
        name: "the clip player",
        open: async () => {
          await dashboard.goTo("#clips");
          await page.getByRole("tab", { name: /^全クリップ/ }).click();
          await dashboard.main
            .getByRole("button", { name: /を再生$/ })
            .first()
            .press("Enter");
          await expect(dialog.getByRole("heading", { level: 2 })).toBeVisible();
        },
        presses: 90,
      },
    ];
    for (const theme of THEMES) {
      await chooseTheme(dashboard, theme);
      for (const { name, open, presses } of cases) {
        await open();
        await expect(dialog).toBeVisible();
        for (const key of ["Tab", "Shift+Tab"]) {
          await expectTabToGoRound(dialog, key, presses, `${key} in ${name}, ${theme}`);
        }
        await page.keyboard.press("Escape");
        await expect(dialog).toBeHidden();
      }
    }
  });

  test("a dialog's Tab cycle passes over a control that is not shown, at either end", async ({
    dashboard,
    page,
  }) => {
    const dialog = page.getByRole("dialog");
    const riotIds = dashboard.main.locator("section", {
      has: page.getByRole("heading", { name: "Riot ID" }),
    });
    for (const theme of THEMES) {
      await chooseTheme(dashboard, theme);
      for (const width of [800, 1280]) {
        await page.setViewportSize({ width, height: 700 });
        for (const hiding of ["hidden", "visibility: hidden"]) {
          await dashboard.button("外す", riotIds).first().press("Enter");
          await expect(dialog).toBeVisible();
          // A button that is not shown, before the first control and after the last.
          await dialog.locator(".dialog-actions").evaluate((actions, hiding) => {
            for (const end of ["prepend", "append"] as const) {
              const button = document.createElement("button");
              button.type = "button";
              button.textContent = `not shown, ${end}ed`;
              if (hiding === "hidden") button.hidden = true;
              else button.style.visibility = "hidden";
              actions[end](button);
            }
          }, hiding);
          for (const key of ["Tab", "Shift+Tab"]) {
            await expectTabToGoRound(
              dialog,
              key,
              9,
              `${key} past a button with ${hiding}, ${theme} at ${width}`,
            );
          }
          await page.keyboard.press("Escape");
          await expect(dialog).toBeHidden();
        }
      }
    }
  });
});
