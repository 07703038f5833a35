import { expect, test } from "vitest";
import type { BoardRow } from "../api/snapshot";
import { compareTeams, knowsOtherPlayers } from "./team-comparison";

function player(members: Partial<BoardRow>): BoardRow {
  const figures = {
    k: null,
    d: null,
    a: null,
    score: null,
    acs: null,
    adr: null,
    hs: null,
    fk: null,
    fd: null,
    kast: null,
    mk: null,
  };
  return { me: false, ally: false, party: false, agent: "", rank: null, ...figures, ...members };
}

test("teams are compared by their known values, and a partial value says so", () => {
  const allies = [300, 300, 300, 301, null].map((acs) => player({ ally: true, acs, k: 0, kast: 70 }));
  const enemies = Array.from({ length: 5 }, () => player({ acs: 100, k: 0 }));
  const [acs, kills, , kast] = compareTeams([...allies, ...enemies], true);
  expect(acs).toEqual({ label: "平均 ACS", ally: "300（4人）", enemy: "100", allyPercent: 75 });
  expect(kills).toEqual({ label: "キル合計", ally: "0", enemy: "0", allyPercent: 50 });
  expect(kast).toEqual({ label: "平均 KAST", ally: "70%", enemy: "—", allyPercent: 50 });
});

test("the user's own figures alone allow no comparison", () => {
  const me = player({ me: true, ally: true, k: 20, acs: 250 });
  expect(knowsOtherPlayers([me, player({ hs: 20 })])).toBe(false);
  expect(knowsOtherPlayers([me, player({ k: 0 })])).toBe(true);
});
