import { describe, expect, test } from "vitest";
import { chartedMaps } from "../art/maps";
import { toCanvas, toCanvasAngle } from "./geometry";
import { composeFrame, looksTheSame, type MapFrame, type MapState } from "./map-frame";
import { latestEvent } from "./rounds";
import { event, timelineOf } from "./sample-timeline";
import type { Timeline } from "./timeline";

const near = (x: number, y: number) => ({ x: expect.closeTo(x, 1), y: expect.closeTo(y, 1) });
const pinKinds = (frame: MapFrame) => frame.pins.map((pin) => pin.kind);
const shapeKinds = (frame: MapFrame) => frame.shapes.map((shape) => shape.kind);

function stateAt(timeline: Timeline, cursor: number, members: Partial<MapState> = {}): MapState {
  const round = timeline.rounds.get(1)!;
  return {
    round,
    cursor,
    event: latestEvent(round, cursor),
    enemiesShown: false,
    hasVideo: true,
    ...members,
  };
}

const frameAt = (timeline: Timeline, cursor: number, members?: Partial<MapState>) =>
  composeFrame(timeline, stateAt(timeline, cursor, members));

test.each([
  ["ascent", 0, 0, 813.9, 573.2],
  ["ascent", 1000, 0, 813.9, 503.2],
  ["ascent", 3980.9, -5938.8, 398.2, 294.6],
  ["haven", 2000, -9000, 418.45, 492.7],
])("on %s the world point (%d, %d) lands on the pixel (%d, %d)", (map, x, y, left, top) => {
  expect(toCanvas(chartedMaps[map]!.transform, { x, y })).toEqual(near(left, top));
});

test("looking along the world's x axis is looking up, and along y to the right", () => {
  const { transform } = chartedMaps.ascent!;
  expect(toCanvasAngle(transform, 0)).toBeCloseTo(-Math.PI / 2);
  expect(toCanvasAngle(transform, Math.PI / 2)).toBeCloseTo(0);
});

describe("a recorded scene", () => {
  const positions = [
    { player: "me", x: 0, y: 0, angle: 0 },
    { player: "foe", x: 1000, y: 0, angle: 0 },
    { player: "lurker", x: 0, y: -1000 },
    { player: "mate", x: 0, y: 90_000 },
    { player: "stranger", x: 0, y: 0 },
  ];
  const move = {
    actor: "me",
    via: [{ x: 0, y: -1000 }],
    to: { x: 1000, y: -1000, name: "A" },
    look: { x: 0, y: 0 },
    trigger: "合図で",
    ability: "C",
    ability_target: { x: 0, y: 0 },
    ability_condition: "直前に",
  };
  const tactical = [{ scene: "1@1000", moves: [move], enemies: [{ place: { x: 0, y: 0 }, reason: "足音" }] }];
  const timeline = timelineOf(
    [event(1, 1000, { positions }), event(1, 2000, { positions, victim: "mate", at: null })],
    undefined,
    { tactical },
  );

  test("with enemies hidden, shows only where one fell", () => {
    const frame = frameAt(timeline, 1500);
    expect(frame.pins).toMatchObject([
      { kind: "self actor", at: near(813.9, 573.2), title: "自分 · ジェット" },
      { kind: "elimination", at: near(813.9, 503.2) },
    ]);
    expect(frame.shapes).toMatchObject([
      { kind: "sector", radius: 108, from: expect.closeTo(-0.75 * Math.PI) },
    ]);
    expect(frame.timeLine).toBe("1.0秒の交戦 · 自分 ジェット → 敵 オーメン　この時点の配置");
  });

  test("with enemies shown, adds them and the line of fire, but no view for the victim", () => {
    const frame = frameAt(timeline, 1500, { enemiesShown: true });
    expect(pinKinds(frame)).toEqual(["self actor", "enemy victim", "enemy", "elimination"]);
    expect(shapeKinds(frame)).toEqual(["sector", "line", "line"]);
    expect(frame.shapes[2]).toMatchObject({
      points: [near(821.1, 516.4), near(813.9, 503.2), near(806.7, 516.4)],
    });
  });

  test("a kill within the team has its line even with enemies hidden", () => {
    const frame = frameAt(timeline, 2000);
    expect(shapeKinds(frame)).toContain("line");
    expect(frame.timeLine).toContain("（録画の同期時刻がありません）");
  });

  test("before the first event there is nothing to show", () => {
    expect(frameAt(timeline, 0)).toEqual({
      shapes: [],
      pins: [],
      timeLine: "この再生位置にラウンド 1 の配置記録はありません。",
    });
  });

  test("the plan view routes each move from where the player stood", () => {
    const frame = frameAt(timeline, 1000, { plan: timeline.plans.get("1@1000") });
    expect(frame.pins.slice(1)).toMatchObject([
      { kind: "inferred", title: "足音" },
      { kind: "proposed", step: 1, title: "1 · A · 合図で" },
      { kind: "ability", title: "クラウドバースト · 直前に" },
    ]);
    expect(frame.shapes[1]).toMatchObject({
      points: [near(813.9, 573.2), near(743.9, 573.2), near(743.9, 503.2)],
    });
  });

  test("is not redrawn between events", () => {
    expect(looksTheSame(stateAt(timeline, 1000), stateAt(timeline, 1999))).toBe(true);
    expect(looksTheSame(stateAt(timeline, 1999), stateAt(timeline, 2000))).toBe(false);
    expect(looksTheSame(stateAt(timeline, 1000), stateAt(timeline, 1000, { enemiesShown: true }))).toBe(
      false,
    );
  });
});

describe("a replayed round", () => {
  const target = { x: 0, y: 0 };
  const events = [
    event(1, 1000, { target }),
    event(1, 2000, { kind: "plant", victim: null, target }),
    event(1, 3000, { victim: "lurker" }),
    event(1, 4000, { kind: "defuse", victim: null, target }),
  ];
  const tracks = {
    me: [
      [60_000, 0, 0, 0],
      [60_500, 500, 0, 0],
    ],
    foe: [[60_000, 0, -1000, 0]],
  };
  const replayed = (...abilities: object[]) =>
    timelineOf(events, { rounds: { 1: [61_000, 63_000] }, ends: [66_000], tracks, abilities });
  const cast = (members: object) => ({
    player: "me",
    kind: "JettCloudburst",
    ms: 60_000,
    x: 0,
    y: 0,
    ...members,
  });

  test.each([
    [250, false, ["self"]],
    [250, true, ["self", "enemy"]],
    [1000, true, ["self actor", "enemy victim", "elimination"]],
    [1649, true, ["self actor", "elimination"]],
    [1650, true, ["self"]],
    [2700, false, ["self", "event"]],
    [4700, false, []],
  ])("at %i ms with enemies shown: %s", (cursor, enemiesShown, kinds) => {
    expect(pinKinds(frameAt(replayed(), cursor, { enemiesShown }))).toEqual(kinds);
  });

  test("moves once per tick", () => {
    const timeline = replayed();
    expect(frameAt(timeline, 250).pins[0]?.at).toEqual(near(813.9, 555.7));
    expect(looksTheSame(stateAt(timeline, 16), stateAt(timeline, 31))).toBe(true);
    expect(looksTheSame(stateAt(timeline, 31), stateAt(timeline, 32))).toBe(false);
  });

  test("a cast is announced once, drawn while it lasts, and hidden with its enemy caster", () => {
    const timeline = replayed(
      cast({}),
      cast({ end_ms: 61_201 }),
      cast({ player: "foe", kind: "OmenParanoia" }),
    );
    const castCount = (frame: MapFrame) => pinKinds(frame).filter((kind) => kind === "ability").length;
    expect(frameAt(timeline, 899).timeLine).toBe(
      "0.9秒 · ダウンロード済みリプレイ　選手の位置・向き · クラウドバースト 発動",
    );
    expect(frameAt(timeline, 900).timeLine).not.toContain("発動");
    expect([1199, 1200, 1201].map((cursor) => castCount(frameAt(timeline, cursor)))).toEqual([2, 1, 0]);
    expect(castCount(frameAt(timeline, 0, { enemiesShown: true }))).toBe(3);
  });

  const [origin, halfway, end] = [near(813.9, 573.2), near(813.9, 538.2), near(813.9, 503.2)];
  test.each([
    [{ shape: "circle", radius: 1000 }, [{ radius: expect.closeTo(70), fill: "#b8a8ff48" }], origin],
    [{ shape: "device", radius: 1 }, [{ radius: 9 }], origin],
    [
      { shape: "wall", x2: 1000, y2: 0 },
      [{ stroke: { width: expect.closeTo(10.78) } }, { points: [origin, end] }],
      halfway,
    ],
    [{ shape: "wire" }, [], origin],
    [
      { shape: "beam", length: 1000 },
      [{ points: [near(834.9, 573.2), near(834.9, 503.2), near(792.9, 503.2), near(792.9, 573.2)] }],
      origin,
    ],
    [{ shape: "box", x2: 0, y2: 0 }, [], origin],
    [
      {
        x2: 1000,
        y2: 0,
        path: [
          [0, 0],
          [1000, 0],
        ],
      },
      [{ points: [origin, end] }, { centre: end }],
      end,
    ],
    [{ shape: "constructor" }, [], origin],
  ])("the footprint of %j", (members, shapes, iconAt) => {
    const frame = frameAt(replayed(cast(members)), 0);
    expect(frame.shapes.filter((shape) => shape.kind !== "sector")).toMatchObject(shapes);
    expect(frame.pins.at(-1)).toMatchObject({ kind: "ability", at: iconAt });
  });
});
