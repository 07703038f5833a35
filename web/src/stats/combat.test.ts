import { expect, test } from "vitest";
import { foes, hitZones, weaponTotals } from "./combat";
import { sampleMatch } from "./sample-matches";

test("weapons share the weapon kills and weigh distances by the kills that have one", () => {
  const totals = weaponTotals([
    sampleMatch({
      weapons: [
        { name: "アビリティなど", kills: 50 },
        { name: "シェリフ", kills: 2 },
        { name: "ヴァンダル", kills: 4, dist: 10, distCount: 3 },
      ],
    }),
    sampleMatch({
      weapons: [
        { name: "ヴァンダル", kills: 2, dist: 30, distCount: 1 },
        { name: "アレス", kills: 0 },
      ],
    }),
    sampleMatch(),
  ]);
  expect(totals).toMatchObject([
    { name: "ヴァンダル", kills: 6, share: 0.75, distance: 15, uses: { length: 2 } },
    { name: "シェリフ", kills: 2, share: 0.25, distance: null },
  ]);
});

test.each([
  [{ head: 1, body: 1, leg: 1 }, [33, 33, 34]],
  [{ head: 1, body: 7, leg: 0 }, [13, 88, 0]],
  [{ head: 0, body: 0, leg: 0 }, []],
])("the hit zones of %o", (shots, percents) => {
  expect(hitZones(shots).map((zone) => zone.percent)).toEqual(percents);
});

test("foes are summed per agent and match, the hardest first", () => {
  const duel = (agent: string, k: number, d: number) => ({ agent, k, d });
  const result = foes([
    sampleMatch({
      duels: [
        duel("ヨル", 0, 2),
        duel("セージ", 1, 2),
        duel("セージ", 1, 1),
        duel("ネオン", 0, 0),
        duel("", 0, 9),
      ],
    }),
    sampleMatch({ duels: [duel("セージ", 0, 1), duel("レイズ", 9, 8)] }),
  ]);
  expect(result).toMatchObject([
    {
      agent: "セージ",
      kills: 2,
      deaths: 4,
      meetings: [
        { kills: 2, deaths: 3 },
        { kills: 0, deaths: 1 },
      ],
    },
    { agent: "ヨル" },
    { agent: "レイズ" },
  ]);
});
