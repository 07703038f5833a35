// Small timelines for the tests, in the form in which the service and the replay reader send them.
import type { TacticalRecording } from "../api/snapshot";
import { tacticalArt } from "../art/tactical-art";
import { readTimeline, type Timeline } from "./timeline";

/** The match clock's 0 lies 10 s into the file. */
export const sync: TacticalRecording = { offset: 10, start: 5, end: 400, windowCapture: true };

const ROUND_MS = 100_000;

const players = [
  { id: "me", team: "Red", agent: "Jett", self: true },
  { id: "mate", team: "Red", agent: "KAY/O" },
  { id: "foe", team: "Blue", agent: "Omen" },
  { id: "lurker", team: "Blue", agent: "Newcomer" },
];

/** Its id is "round@relative". */
export function event(round: number, relative: number, members: object = {}) {
  const at = (round - 1) * ROUND_MS + relative;
  return {
    id: `${round}@${relative}`,
    round,
    kind: "kill",
    relative,
    at,
    actor: "me",
    victim: "foe",
    ...members,
  };
}

export function timelineOf(events: unknown[], replay?: object, members: object = {}): Timeline {
  const data = { map: "Ascent", players, events, replay_json: replay && JSON.stringify(replay), ...members };
  return readTimeline(data, "", tacticalArt);
}
