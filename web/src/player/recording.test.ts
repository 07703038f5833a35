import { describe, expect, test } from "vitest";
import type { Direction } from "./api";
import { killSegments, neighbourSegment } from "./kill-segments";
import type { RecordedEvent, RecordingEntry } from "./recording-entry";
import { resultBadge } from "./recording-result";
import { currentEventIndex, recordingTimeline } from "./recording-timeline";

const entry = (fields: Partial<RecordingEntry>): RecordingEntry => ({ id: "r", playable: true, ...fields });
const kill = (t: number) => ({ t, kind: "kill" });
const death = (t: number) => ({ t, kind: "death" });

test.each<[string, RecordedEvent[], [number, number][], number[][]]>([
  [
    "the wait for the next round",
    [death(100)],
    [
      [0, 30],
      [140, 170],
    ],
    [
      [0, 30],
      [103, 170],
      [140, 170],
    ],
  ],
  ["nothing when the round ends at once", [death(100)], [[104, 130]], [[104, 130]]],
  ["nothing when a kill follows", [death(100), kill(120)], [[140, 170]], [[140, 170]]],
  [
    "the longest possible wait",
    [death(100)],
    [[260, 290]],
    [
      [103, 290],
      [260, 290],
    ],
  ],
  ["nothing across a missed round", [death(100)], [[261, 290]], [[261, 290]]],
  ["nothing without buy phases", [death(100)], [], []],
])("a death skips %s", (_, events, buy_phases, expected) => {
  expect(recordingTimeline(entry({ events, buy_phases })).skips.map(({ a, b }) => [a, b])).toEqual(expected);
});

test("rounds and events inside the match's range are listed in time order", () => {
  const { rows, events } = recordingTimeline(
    entry({
      range: [50, 400],
      api_offset: 20,
      events: [death(220), kill(400), kill(49), kill(90)],
      rounds: [
        { n: 1, buy: [10, 40] },
        { n: 2, buy: [45, 70], start: 1 },
        { n: 3, start_in_match: 200 },
        { n: 4 },
        { n: 5, start: 300, start_in_match: 1 },
        { n: 6, start: 400 },
      ],
    }),
  );
  const names = rows.map((row) =>
    "event" in row ? `#${row.index} ${row.t}` : `R${row.round.n} ${row.combatStart}`,
  );
  expect(names).toEqual(["R2 70", "#0 90", "R3 220", "#1 220", "R5 300"]);
  expect([86.4, 86.5, 399].map((time) => currentEventIndex(events, time))).toEqual([-1, 0, 1]);
});

describe("kills-only playback", () => {
  const { range, events } = recordingTimeline(
    entry({ duration_sec: 62, events: [kill(2), kill(12), kill(18), death(25), kill(40), kill(61)] }),
  );
  const segments = killSegments(range, events);

  test("joins bursts and stays inside the recording", () => {
    expect(segments).toEqual([
      { start: 0, end: 21, kills: 3 },
      { start: 35, end: 43, kills: 1 },
      { start: 56, end: 62, kills: 1 },
    ]);
  });

  test.each<[number, Direction, number | undefined]>([
    [5, 1, 35],
    [57, 1, undefined],
    [37, -1, 0],
    [37.1, -1, 35],
    [1, -1, undefined],
    [62, -1, 56],
  ])("from %d, the jump by %d lands on %s", (time, direction, start) => {
    expect(neighbourSegment(segments, time, direction)?.start).toBe(start);
  });
});

test.each<[Partial<RecordingEntry>, string | undefined]>([
  [
    { result: { outcome: "win", ally: 13, enemy: 7 }, api_summary: { won: false, score: [1, 1] } },
    "勝利 13-7",
  ],
  [{ result: { outcome: "lose", ally: 9, enemy: null }, api_summary: { score: [9, 13] } }, "敗北 9-13"],
  [{ result: { outcome: "draw" } }, "引き分け"],
  [{ result: { outcome: null }, api_summary: { won: false, score: [14, 14] } }, "引き分け 14-14"],
  [{ api_summary: { won: false, score: [5, 13] } }, "敗北 5-13"],
  [{ api_summary: { won: null, score: null } }, undefined],
])("the result of %j reads %s", (fields, text) => {
  expect(resultBadge(entry(fields))?.text).toBe(text);
});
