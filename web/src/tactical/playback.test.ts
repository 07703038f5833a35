import { describe, expect, test } from "vitest";
import { Playback, type Recording } from "./playback";
import { event, sync, timelineOf } from "./sample-timeline";

class FakeRecording implements Recording {
  sync = sync;
  time = 0;
  duration = 300;
  playing = false;
  seeking = false;
  ended = false;
  refuses = false;

  seek(time: number) {
    this.time = time;
  }

  async play() {
    return (this.playing = !this.refuses);
  }

  pause() {
    this.playing = false;
  }
}

const events = [event(1, 2000), event(1, 6000), event(2, 3000), event(2, 8000), event(3, 4000, { at: null })];

function start(recording?: FakeRecording, members?: object) {
  const timeline = timelineOf(events, { rounds: { 2: [503_000, 508_000] } }, members);
  const clock = { now: 0 };
  const selections: boolean[] = [];
  const observer = { sceneSelected: (byUser: boolean) => selections.push(byUser), changed() {} };
  const playback = new Playback(timeline, recording, observer, () => clock.now);
  playback.begin();
  const position = () => [playback.round.number, playback.cursor, playback.scene.id, playback.snapshot?.id];
  const choose = (round: number) => playback.chooseRound(timeline.rounds.get(round)!);
  return { playback, clock, selections, position, choose };
}

describe("the recording follows the map", () => {
  test("a round opens at its first event, or at its start when it is replayed", () => {
    const recording = new FakeRecording();
    const { position, choose } = start(recording);
    expect([...position(), recording.time]).toEqual([1, 2000, "1@2000", "1@2000", 12]);
    choose(2);
    expect([...position(), recording.time]).toEqual([2, 0, "2@3000", undefined, 110]);
    choose(3);
    expect([...position(), recording.time]).toEqual([3, 4000, "3@4000", "3@4000", 110]);
  });

  test("scrubbing pauses it, takes it along and selects the scene passed", () => {
    const recording = new FakeRecording();
    const { playback, position, selections } = start(recording);
    recording.playing = true;
    playback.scrub(4500);
    expect([recording.time, recording.playing]).toEqual([14.5, false]);
    playback.scrub(99_000);
    expect([...position(), recording.time]).toEqual([1, 6000, "1@6000", "1@6000", 16]);
    expect(selections).toEqual([true, false]);
  });

  test("the review begins at a scene that has a plan", () => {
    const { position } = start(undefined, { tactical: [{ scene: "2@8000", decision: "go" }] });
    expect(position()).toEqual([2, 8000, "2@8000", "2@8000"]);
  });
});

describe("the map follows the recording", () => {
  test("into the next round, without pausing it", async () => {
    const recording = new FakeRecording();
    const { playback, position } = start(recording);
    await playback.togglePlay();
    const positions = [13.5, 60, 111, 119].map((time) => {
      recording.time = time;
      playback.advance();
      return position();
    });
    expect(positions).toEqual([
      [1, 3500, "1@2000", "1@2000"],
      [1, 6000, "1@2000", "1@6000"],
      [2, 1000, "2@3000", undefined],
      [2, 8000, "2@3000", "2@8000"],
    ]);
    expect(recording.playing).toBe(true);
  });

  test("but not under a plan, which returns to its scene", () => {
    const recording = new FakeRecording();
    const { playback, position } = start(recording);
    recording.time = 17;
    playback.followRecording();
    playback.showPlan();
    expect(recording.time).toBe(12);
    recording.time = 115;
    playback.followRecording();
    expect(position()).toEqual([1, 2000, "1@2000", "1@2000"]);
  });

  test("evidence just before the round keeps the scene selected", () => {
    const recording = new FakeRecording();
    const { playback, position, choose } = start(recording);
    choose(2);
    playback.showFileTime(109.5);
    expect([...position(), recording.time]).toEqual([2, 0, "2@3000", undefined, 109.5]);
  });
});

describe("the map's own clock", () => {
  test.each([
    ["there is no recording", undefined],
    ["the recording refuses to play", Object.assign(new FakeRecording(), { refuses: true })],
    ["the recording lacks the round", Object.assign(new FakeRecording(), { duration: 11 })],
  ])("runs to the round's end when %s", async (_, recording) => {
    const { playback, clock } = start(recording);
    await playback.togglePlay();
    clock.now = 1500.4;
    playback.advance();
    expect([playback.cursor, playback.running]).toEqual([3500, true]);
    clock.now = 9000;
    playback.advance();
    expect([playback.cursor, playback.snapshot?.id, playback.running]).toEqual([6000, "1@6000", false]);
  });

  test("starts over at the first event, or at 0 when that is also the end", async () => {
    const { playback, choose } = start();
    playback.scrub(6000);
    await playback.togglePlay();
    expect(playback.cursor).toBe(2000);
    choose(3);
    await playback.togglePlay();
    expect(playback.cursor).toBe(0);
  });

  test("stays off when the user moved on before the recording refused", async () => {
    const { playback } = start(Object.assign(new FakeRecording(), { refuses: true }));
    const starting = playback.togglePlay();
    playback.scrub(3000);
    await starting;
    expect(playback.running).toBe(false);
  });
});
