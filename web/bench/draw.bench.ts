// The time to draw each screen with a large library, beside the page's own JSON.parse of that library's
// snapshot, in Chromium. The library is the stage's own, its matches copied under new ids and dates.
import type { DashboardSnapshot, Match } from "../src/api/snapshot";
import { LIBRARY_SCREENS } from "../journeys/harness/dashboard";
import { test } from "../journeys/harness/fixtures";

test.use({ stageFlags: "--signed-in --recordings 2" });

const SIZES = [1000, 2000];
const RUNS = 9;
/** The reference is short, and its best of a few runs strays by half. */
const PARSES = 25;
const HOUR_MS = 3_600_000;

/** Half of the copies are of matches with all their detail, which weigh the most. */
function enlarged(snapshot: DashboardSnapshot, count: number): DashboardSnapshot {
  const detailed = snapshot.matches.filter((match) => match.board?.length);
  const newest = Date.parse(snapshot.matches[0]!.fullDate);
  const matches: Match[] = [];
  const clips = [];
  for (let index = 0; index < count; index++) {
    const pool = index % 2 === 0 && detailed.length > 0 ? detailed : snapshot.matches;
    const model = pool[Math.floor(index / 2) % pool.length]!;
    const id = `${model.id}-${index}`;
    matches.push({ ...model, id, fullDate: new Date(newest - index * 3 * HOUR_MS).toISOString() });
    for (const clip of snapshot.clips.filter((clip) => clip.match === model.id))
      clips.push({ ...clip, id: `${clip.id}-${index}`, match: id });
  }
  return { ...snapshot, matches, clips };
}

test("drawing each screen, with 1,000 and 2,000 matches", async ({ dashboard, page }) => {
  await dashboard.open("#settings");
  const stageSnapshot = await dashboard.snapshot();
  const first = stageSnapshot.matches.find((match) => match.board?.length)!.id;
  const screens = (id: string) => [
    ...LIBRARY_SCREENS,
    `#stats/${id}`,
    `#stats/${id}/rounds`,
    `#stats/${id}/report`,
    `#stats/${id}/teams`,
    `#stats/${id}/weapons`,
  ];
  const figures = new Map<string, number[]>();
  const parses: number[] = [];

  for (const size of SIZES) {
    const text = JSON.stringify(enlarged(stageSnapshot, size));
    await page.route("**/api/dashboard", (route) =>
      route.fulfill({ status: 200, contentType: "application/json; charset=utf-8", body: text }),
    );
    await dashboard.reload();
    await dashboard.goTo("#settings");
    await page.waitForFunction(
      (size) => document.querySelector("#side-status")?.textContent?.startsWith(`試合 ${size} 件`),
      size,
    );

    parses.push(
      await page.evaluate(
        async ({ runs }) => {
          const text = await (await fetch("/api/dashboard")).text();
          let best = Infinity;
          for (let run = 0; run < runs; run++) {
            const start = performance.now();
            JSON.parse(text);
            best = Math.min(best, performance.now() - start);
          }
          return best;
        },
        { runs: PARSES },
      ),
    );
    for (const hash of screens(`${first}-0`)) {
      const best = await page.evaluate(
        async ({ hash, runs }) => {
          // The screen is drawn in the handler of hashchange; its layout is forced before the clock stops.
          const drawOnce = (target: string) =>
            new Promise<number>((drawn) => {
              if (location.hash === target) return drawn(performance.now());
              const stop = () => drawn(document.body.getBoundingClientRect().height && performance.now());
              addEventListener("hashchange", stop, { once: true });
              location.hash = target;
            });
          let best = Infinity;
          for (let run = 0; run < runs; run++) {
            await drawOnce("#settings");
            const start = performance.now();
            best = Math.min(best, (await drawOnce(hash)) - start);
          }
          return best;
        },
        { hash, runs: RUNS },
      );
      figures.set(hash.replace(`${first}-0`, "<match>"), [
        ...(figures.get(hash.replace(`${first}-0`, "<match>")) ?? []),
        best,
      ]);
    }
    await page.unroute("**/api/dashboard");
  }

  // In the form of the other benchmarks: WHAT / REFERENCE: RATIO (OURS / REFERENCE; target TARGET).
  const [parseSmall, parseLarge] = parses as [number, number];
  const ms = (value: number) => `${value.toFixed(1)} ms`;
  for (const [screen, [small, large]] of figures as Map<string, [number, number]>) {
    console.log(
      `drawing ${screen}, 1,000 matches / JSON.parse of its snapshot: ${(small / parseSmall).toFixed(2)} ` +
        `(${ms(small)} / ${ms(parseSmall)}; target at most 5, or 100 ms when that is more)`,
    );
    console.log(
      `drawing ${screen}, 2,000 matches / JSON.parse of its snapshot: ${(large / parseLarge).toFixed(2)} ` +
        `(${ms(large)} / ${ms(parseLarge)}; target at most 4)`,
    );
    console.log(
      `drawing ${screen}, 2,000 matches / 1,000: ${(large / small).toFixed(2)} (${ms(large)} / ${ms(small)}; target at most 1.3)`,
    );
  }
});
