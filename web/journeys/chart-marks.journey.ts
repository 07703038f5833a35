import type { Locator } from "@playwright/test";
import { expect, test } from "./harness/fixtures";
import { openSignedIn } from "./harness/account";

/** The points that show their crosshair, dot or tooltip, by their accessible names. */
function markedPoints(chart: Locator): Promise<string[]> {
  return chart.locator(".chart-point").evaluateAll((points) =>
    points
      .filter((point) => {
        const drawn = (pseudo: string) => {
          const style = getComputedStyle(point, pseudo);
          return style.content !== "none" && style.display !== "none";
        };
        const tooltip = point.querySelector(".chart-tooltip");
        return (
          drawn("::before") || drawn("::after") || (tooltip && getComputedStyle(tooltip).display !== "none")
        );
      })
      .map((point) => point.querySelector(".chart-target")!.ariaLabel ?? ""),
  );
}

test("a chart marks the point under the pointer and the point with the keyboard's focus, and no other", async ({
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
    const targets = chart.locator(".chart-target");
    const labels = await targets.evaluateAll((all) => all.map((target) => target.ariaLabel));
    expect(await markedPoints(chart), hash).toEqual([]);

    await targets.nth(1).hover();
    await expect(chart.locator(".chart-tooltip:visible"), hash).toHaveCount(1);
    expect(await markedPoints(chart), hash).toEqual([labels[1]]);

    await page.mouse.move(0, 0);
    await expect(chart.locator(".chart-tooltip:visible"), hash).toHaveCount(0);
    expect(await markedPoints(chart), hash).toEqual([]);

    await chart.locator('.chart-target[tabindex="0"]').focus();
    await page.keyboard.press("Home");
    await expect(chart.locator(".chart-tooltip:visible"), hash).toHaveCount(1);
    expect(await markedPoints(chart), hash).toEqual([labels[0]]);
  }
});
