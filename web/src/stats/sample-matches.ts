// Builders for tests: everything is unknown unless a test says otherwise.
import type { Match, Round } from "../api/snapshot";
import { COMPETITIVE } from "./modes";

export function sampleMatch(members: Partial<Match> = {}): Match {
  return {
    id: "match",
    fullDate: "",
    length: null,
    map: "アセント",
    agent: "ジェット",
    mode: COMPETITIVE,
    season: null,
    score: [null, null],
    won: null,
    draw: false,
    kda: [null, null, null],
    acs: null,
    adr: null,
    hs: null,
    shots: null,
    ...members,
  };
}

export function sampleRound(members: Partial<Round> = {}): Round {
  return {
    n: 1,
    side: null,
    won: false,
    end: "other",
    k: 0,
    died: false,
    dmg: null,
    weapon: "",
    loadout: null,
    fk: false,
    fd: false,
    clutch: null,
    start: null,
    ...members,
  };
}
