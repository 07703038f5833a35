import { expect, test } from "./harness/fixtures";
import { openSignedIn } from "./harness/account";
import type { DashboardSnapshot } from "../src/api/snapshot";

const LONG = {
  rank: "アセンダント・エクストラオーディナリー・グランドマスター 3",
  act: "エピソード 12 アクト 3 エクストラロングネームアクトタイトル",
  agent: "ウルトラスーパーロングネームエージェント",
  map: "ウルトラスーパーロングネームマップ・フラクチャードサイト",
  weapon: "ウルトラスーパーロングネームヴァンダル",
};

/**
 * Where a text of the main area reaches past the card, or the column, that holds it, or covers another
 * text. A text that is cut, or scrolls, is laid out past its box but shown only within it.
 */
function misplacedTexts(main: Element): string[] {
  const found: string[] = [];
  const visibleBox = (text: Text, holder: Element) => {
    const range = document.createRange();
    range.selectNodeContents(text);
    const box = range.getBoundingClientRect();
    let clip = text.parentElement;
    while (clip && clip !== holder && getComputedStyle(clip).overflowX === "visible")
      clip = clip.parentElement;
    if (!clip || clip === holder) return box;
    const shown = clip.getBoundingClientRect();
    const [left, right] = [Math.max(box.left, shown.left), Math.min(box.right, shown.right)];
    return new DOMRect(left, box.top, Math.max(0, right - left), box.height);
  };
  for (const holder of main.querySelectorAll<HTMLElement>(".panel, .stats-side")) {
    const bounds = holder.getBoundingClientRect();
    const texts: { text: string; box: DOMRect }[] = [];
    const walker = document.createTreeWalker(holder, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode() as Text | null; node; node = walker.nextNode() as Text | null) {
      const text = node.textContent?.trim();
      if (!text || node.parentElement?.closest("svg")) continue;
      const box = visibleBox(node, holder);
      if (box.width === 0 || box.height === 0) continue;
      if (box.right > bounds.right + 1 || box.left < bounds.left - 1)
        found.push(`${holder.className}: ${text.slice(0, 30)} sticks out`);
      texts.push({ text, box });
    }
    if (holder.matches(".stats-side")) continue;
    for (const [index, a] of texts.entries())
      for (const b of texts.slice(index + 1)) {
        const across = Math.min(a.box.right, b.box.right) - Math.max(a.box.left, b.box.left);
        const down = Math.min(a.box.bottom, b.box.bottom) - Math.max(a.box.top, b.box.top);
        if (across > 2 && down > 2)
          found.push(`${holder.className}: ${a.text.slice(0, 20)} covers ${b.text.slice(0, 20)}`);
      }
  }
  return found;
}

test("long names wrap or are cut on every card, and a cut one tells itself whole", async ({
  dashboard,
  stage,
  page,
}) => {
  await page.route("**/api/dashboard", async (route) => {
    const snapshot: DashboardSnapshot = await (await route.fetch()).json();
    for (const season of snapshot.seasons) season.name = LONG.act;
    for (const point of snapshot.rank.points) point.rank &&= LONG.rank;
    for (const match of snapshot.matches) {
      match.rank &&= LONG.rank;
      match.agent = LONG.agent;
      match.map = LONG.map;
      for (const weapon of match.weapons ?? [])
        if (weapon.name !== "アビリティなど") weapon.name = LONG.weapon;
    }
    await route.fulfill({ json: snapshot });
  });
  await openSignedIn(dashboard, stage);
  const overflowing: string[] = [];
  for (const size of [
    { width: 1360, height: 860 },
    { width: 800, height: 560 },
  ]) {
    await page.setViewportSize(size);
    for (const theme of ["ライト", "ダーク"]) {
      await dashboard.goTo("#settings");
      await dashboard.button(theme).click();
      for (const hash of [
        "#overview",
        "#stats",
        "#stats/agents",
        "#stats/maps",
        "#stats/weapons",
        "#stats/season",
      ]) {
        await dashboard.goTo(hash);
        await expect(dashboard.main).not.toContainText("読み込み中");
        const found = await dashboard.main.evaluate(misplacedTexts);
        overflowing.push(...found.map((where) => `${hash} at ${size.width} px, ${where}`));
        if (hash === "#stats")
          await page.screenshot({
            path: test.info().outputPath(`stats-${theme}-${size.width}.png`),
            fullPage: true,
          });
      }
    }
  }
  expect(overflowing).toEqual([]);
  // The rank's name, cut or not, can be read whole.
  await dashboard.goTo("#stats");
  const rankName = page.getByRole("region", { name: "ランクと勝率" }).getByText(LONG.rank);
  await expect(rankName).toHaveAttribute("title", LONG.rank);
  // So can the match that the review's picker shows, which the wide layout cuts.
  await page.setViewportSize({ width: 1360, height: 860 });
  await dashboard.goTo(`#analysis/${stage.setting.history[0]!.matchId}`);
  const shownMatch = page.locator("#dropdown-review-match > span");
  expect(await shownMatch.evaluate((label) => label.scrollWidth > label.clientWidth)).toBe(true);
  await expect(shownMatch).toHaveAttribute("title", new RegExp(`^${LONG.map} · .+ · ${LONG.agent}$`));
});

test("a warning that names a disk's many folders stays in its panel, a folder to a line", async ({
  dashboard,
  stage,
  page,
}) => {
  const user = "ながいなまえのユーザー".repeat(3);
  const folders = ["", "\\library", "\\library\\accounts", "\\playback", "\\tools"]
    .map((below) => `C:\\Users\\${user}\\AppData\\Local\\Kivra${below}`)
    .concat(`C:\\Users\\${user}\\Videos\\${"録画".repeat(30)}`);
  const warning = [
    "次のフォルダーのあるディスクは、ディスクへの書き出しでエラーを返しました（The request could not be performed because of an I/O device error. (os error 1117)）。停電がなくても最後の変更が失われていることがあります。ディスクの空き容量と状態を確かめてください。",
    ...folders,
  ].join("\n");
  await page.route("**/api/desktop", async (route) => {
    if (route.request().method() !== "GET") return route.fallback();
    const state = await (await route.fetch()).json();
    state.recording.warnings = [warning, "録画が途中で止まった: 映像の書き込み: 書けない"];
    await route.fulfill({ json: state });
  });
  await openSignedIn(dashboard, stage);
  for (const size of [
    { width: 1360, height: 860 },
    { width: 800, height: 560 },
  ]) {
    await page.setViewportSize(size);
    await dashboard.goTo("#settings");
    const note = page.getByRole("status").filter({ hasText: folders[0]! }).locator("p");
    await expect(note).toBeVisible();
    expect(await dashboard.main.evaluate(misplacedTexts), `at ${size.width} px`).toEqual([]);
    // Each folder begins a line at the note's left edge, however long the one before.
    const lefts = await note.evaluate((paragraph, folders) => {
      const text = [...paragraph.childNodes].find(
        (node) => node.nodeType === Node.TEXT_NODE && node.textContent?.includes(folders[0]!),
      )!;
      const left = paragraph.getBoundingClientRect().left;
      return folders.map((folder) => {
        const range = document.createRange();
        const start = text.textContent!.indexOf(`\n${folder}`) + 1;
        range.setStart(text, start);
        range.setEnd(text, start + 1);
        return Math.round(range.getBoundingClientRect().left - left);
      });
    }, folders);
    expect(lefts, `at ${size.width} px`).toEqual(folders.map(() => 0));
    await page.screenshot({ path: test.info().outputPath(`long-warning-${size.width}.png`), fullPage: true });
  }
});
