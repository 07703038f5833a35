import { describe, expect, test } from "vitest";
import { tacticalArt } from "../art/tactical-art";
import { eventRows } from "./event-rows";
import { readPlans } from "./plan";
import { reviewedEvent } from "./rounds";
import { event, timelineOf } from "./sample-timeline";
import { abilityCount, readTimeline, roundNotice } from "./timeline";

const twoKills = [event(1, 1000), event(1, 5000, { actor: "lurker", victim: "me" })];
const firstRound = (replay: object) => timelineOf(twoKills, replay).rounds.get(1)!;

describe("reading", () => {
  test.each([
    ["Haven", "", "ヘイヴン"],
    ["/Game/Maps/Triad/Triad", "", "ヘイヴン"],
    ["unheard of", "スプリット", "スプリット"],
    ["Bind", "スプリット", "バインド"],
  ])("finds the map of %j shown as %j", (map, displayName, expected) => {
    expect(readTimeline({ map, events: twoKills }, displayName, tacticalArt).map.name).toBe(expected);
  });

  test.each([
    ["no answer", null],
    ["an unknown map", { map: "constructor", events: twoKills }],
    ["no events", { map: "Ascent", events: [] }],
    [
      "only malformed events",
      { map: "Ascent", events: [null, 7, { id: "x" }, event(1, 0, { kind: "toString" })] },
    ],
  ])("refuses %s", (_, answer) => {
    expect(() => readTimeline(answer, "", tacticalArt)).toThrow(
      "この試合では2Dマップを表示できる記録がありません。",
    );
  });

  const unchartable = Object.entries(tacticalArt.maps).filter(([, map]) =>
    map.transform.every((term) => term === 0),
  );
  test.each(unchartable)(
    "counts %s, whose transform is all zero, as no map however it is named",
    (key, map) => {
      const namings: [string, string][] = [
        [key, ""],
        [map.internal, ""],
        ["unheard of", map.name],
      ];
      for (const [name, displayName] of namings)
        expect(() => readTimeline({ map: name, events: twoKills }, displayName, tacticalArt)).toThrow(
          "この試合では2Dマップを表示できる記録がありません。",
        );
    },
  );

  test("five maps have no transform", () => {
    expect(unchartable.map(([key]) => key).sort()).toEqual([
      "district",
      "drift",
      "glitch",
      "kasbah",
      "piazza",
    ]);
  });

  test.each(['{"rounds":', "null", "[1]"])("falls back to the recorded events for the replay %s", (json) => {
    const timeline = timelineOf(twoKills, undefined, { replay_json: json });
    expect(roundNotice(timeline, timeline.rounds.get(1)!)).toContain("リプレイを読み取れませんでした");
  });

  test("keeps what is sound in a plan and drops plans that say nothing", () => {
    const place = { x: 1, y: 2, name: "A" };
    const moves = [{ to: place, look: place, via: [place, "x"], ability: "Q" }, { to: { x: "1" } }, null];
    const plans = readPlans({
      a: { scene: "s", decision: "go", moves, enemies: 3 },
      b: { scene: "t" },
      c: null,
    });
    expect(plans).toMatchObject([
      { scene: "s", moves: [{ via: [{ x: 1, y: 2 }], ability: undefined }], enemies: [] },
    ]);
  });

  test("mentions the patch only when it is known to differ from the art's", () => {
    const notice = (version?: string) => timelineOf(twoKills, undefined, { version }).patchNotice;
    expect(notice("release-13.09-shipping-7")).toBe("試合のパッチ 13.09 · マップ素材 13.10");
    expect([notice("13.10.1"), notice("beta"), notice()]).toEqual(["", "", ""]);
  });

  test("ability counts are whole numbers or unknown", () => {
    const timeline = timelineOf(twoKills, undefined, { ability_counts: { 1: { me: { Q: 0, E: 1.5 } } } });
    expect(["Q", "E", "C"].map((slot) => abilityCount(timeline, 1, "me", slot))).toEqual([
      0,
      undefined,
      undefined,
    ]);
    expect(abilityCount(timeline, 2, "me", "Q")).toBeUndefined();
  });
});

describe("matching the replay's clock", () => {
  test.each([
    [[61_000, 65_150], 60_150],
    [[61_200, 65_000], 60_200],
    [[61_000, 65_201], undefined],
    [[61_000], undefined],
    [[61_000, 65_000, 66_000], undefined],
  ])("deaths at %j give the offset %s", (deaths, offset) => {
    const timeline = timelineOf(twoKills, { rounds: { 1: deaths } });
    const round = timeline.rounds.get(1)!;
    expect(round.replayOffset).toBe(offset);
    expect(roundNotice(timeline, round).includes("照合できません")).toBe(offset === undefined);
  });

  test("a single kill could match any death", () => {
    expect(
      timelineOf([event(1, 1000)], { rounds: { 1: [61_000] } }).rounds.get(1)!.replayOffset,
    ).toBeUndefined();
  });

  test.each([
    ["its own end", [20_000, 72_000], [90_000], 12_000],
    ["an end just before its last kill", [64_500, 72_000], [], 5000],
    ["an end after a later death", [95_000], [90_000], 5000],
    ["an end a minute later", [125_000], [], 5000],
  ])("a round followed by %s", (_, ends, laterDeaths, length) => {
    expect(firstRound({ rounds: { 1: [61_000, 65_000], 2: laterDeaths }, ends }).length).toBe(length);
  });
});

test("the event list tells of enemy casts only when enemies are shown", () => {
  const cast = (player: string, kind: string, ms: number, members = {}) => ({
    player,
    kind,
    ms,
    x: 0,
    y: 0,
    ...members,
  });
  const abilities = [
    cast("mate", "KayoZeroPoint", 63_000, { hits: ["foe", "lurker"] }),
    cast("foe", "OmenParanoia", 60_500),
    cast("me", "JettCloudburst", 62_000, { event_list: false }),
    cast("me", "JettCloudburst", 59_900),
    cast("me", "JettCloudburst", 65_001),
    cast("me", "JettUnknown", 62_000),
  ];
  const plant = event(1, 4000, { kind: "plant", actor: "stranger", site: "A" });
  const { players, rounds } = timelineOf([twoKills[0], plant, twoKills[1]], {
    rounds: { 1: [61_000, 65_000] },
    abilities,
  });
  const rows = (enemiesShown: boolean) =>
    eventRows(players, rounds.get(1)!, enemiesShown).map((row) => `${row.ms} ${row.title}`);

  expect(rows(false)).toEqual([
    "1000 自分 ジェット → 敵 オーメン",
    "3000 ゼロ/ポイント 発動 (2人ヒット)",
    "4000 不明 · A 設置",
    "5000 敵 Newcomer → 自分 ジェット",
  ]);
  expect(rows(true)).toEqual(["500 パラノイア 発動", ...rows(false)]);
});

test("a scene of the match review points at the opening kill or at the user's death", () => {
  const round = firstRound({});
  const ids = ["death", "opening_death", "clutch"].map((kind) => reviewedEvent(round, kind, "me")?.id);
  expect(ids).toEqual(["1@5000", "1@1000", undefined]);
});
