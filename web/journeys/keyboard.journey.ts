import { expect, test } from "./harness/fixtures";
import { openSignedIn } from "./harness/account";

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
