import { beforeEach, expect, test } from "vitest";
import type { Match, RankPoint } from "../api/snapshot";
import { data, indexSnapshot } from "../state/data";
import { preferences, resetPreferences } from "../state/preferences";
import { accountReset, snapshotAccepted } from "../state/signals";
import { pickAct, pickMode, pickPeriod, selectedRank, selection, WHOLE_PERIOD } from "./band";
import { ALL, COMPETITIVE } from "./modes";
import { sampleMatch } from "./sample-matches";

const UNRATED = "アンレート";

/** Without a table of acts, the newest match's act is the current one. */
function accept(matches: Partial<Match>[], points: RankPoint[] = []): void {
  Object.assign(
    data,
    indexSnapshot({ matches: matches.map(sampleMatch), rank: { points, checkedAt: null, triedAt: null } }),
  );
  snapshotAccepted.emit();
}

beforeEach(() => {
  resetPreferences();
  accountReset.emit();
  pickPeriod(WHOLE_PERIOD);
});

test("the counted matches are the newest of the mode and the act", () => {
  accept([
    { id: "1", season: "b" },
    { id: "2", season: "b", mode: UNRATED },
    { id: "3", season: "b" },
    { id: "4", season: "a" },
  ]);
  const counted = () =>
    selection()
      .counted.map(({ id }) => id)
      .join("");
  expect(counted()).toBe("13");
  pickPeriod(3);
  expect(counted()).toBe("13");
  pickAct(ALL);
  expect(counted()).toBe("134");
  pickMode(ALL);
  expect(counted()).toBe("123");
});

test("a picked mode outlasts new matches, but not the account", () => {
  const mixed = [{ mode: COMPETITIVE }, { mode: UNRATED }];
  accept([{ mode: UNRATED }]);
  pickMode(UNRATED);
  accept(mixed);
  expect(selection().mode).toBe(UNRATED);
  accountReset.emit();
  accept([{ mode: UNRATED }]);
  accept(mixed);
  expect(selection().mode).toBe(COMPETITIVE);
});

test("the act moves on with the game only while the current one is chosen", () => {
  accept([{ season: "b" }, { season: "a" }]);
  pickAct("a");
  accept([{ season: "c" }]);
  expect(preferences).toMatchObject({ season: "a", seasonFollow: false });
  pickAct("c");
  accept([{ season: "d" }]);
  expect(preferences).toMatchObject({ season: "d", seasonFollow: true });
});

test("the rank history speaks only for the current act", () => {
  const newest = { rank: "ゴールド 1", rr: 12 } as RankPoint;
  accept([{ season: "b" }, { season: "a" }, { season: "a", rank: "シルバー 3" }], [newest]);
  expect(selectedRank(selection())).toEqual({ name: "ゴールド 1", rr: 12 });
  pickAct("a");
  expect(selectedRank(selection())).toEqual({ name: "シルバー 3", rr: null });
});
