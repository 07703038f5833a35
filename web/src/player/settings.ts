import type { Direction } from "./api";

const SPEEDS = [0.25, 0.5, 1, 1.5, 2];

/** Shared by every player of the page, so that the next one sounds like the last. */
export const settings = { volume: 1, muted: false, speed: 1 };

export const cycledSpeed = (speed: number) => SPEEDS[(SPEEDS.indexOf(speed) + 1) % SPEEDS.length] ?? speed;

export const steppedSpeed = (speed: number, direction: Direction) =>
  SPEEDS[SPEEDS.indexOf(speed) + direction] ?? speed;
