import type { TacticalRecording } from "../api/snapshot";
import { clamp } from "../format/numbers";
import type { MatchEvent } from "./events";
import { cursorFileTime, eventFileTime, matchPosition, type MatchPosition } from "./recording-time";
import { latestEvent, type Round } from "./rounds";
import { eventById, type Timeline } from "./timeline";

/** The recording as playback needs it. Times are seconds of the file. */
export interface Recording {
  readonly sync: TacticalRecording;
  readonly time: number;
  readonly duration: number;
  readonly playing: boolean;
  readonly seeking: boolean;
  readonly ended: boolean;
  seek(time: number): void;
  /** False when it cannot be played. */
  play(): Promise<boolean>;
  pause(): void;
}

export interface PlaybackObserver {
  /** `byUser` is false when the scene changed because time moved on. */
  sceneSelected(byUser: boolean): void;
  changed(): void;
}

/** Where in the match the review stands, kept in step with the recording in both directions. */
export class Playback {
  round: Round;
  /** Milliseconds into the round. */
  cursor: number;
  /** The event that analysis and comparison are about. */
  scene: MatchEvent;
  /** The latest event before the cursor. */
  snapshot: MatchEvent | undefined;
  planShown = false;

  /** While the map plays without the recording: the wall-clock time at which the cursor was 0. */
  private clockOrigin: number | undefined;
  /** Lets a refused start find out that it was overtaken. */
  private stops = 0;

  constructor(
    readonly timeline: Timeline,
    readonly recording: Recording | undefined,
    private readonly observer: PlaybackObserver,
    private readonly now: () => number,
  ) {
    this.scene = this.snapshot = timeline.events[0]!;
    this.round = timeline.rounds.get(this.scene.round)!;
    this.cursor = this.scene.relative;
  }

  get running(): boolean {
    return this.clockOrigin !== undefined || this.recording?.playing === true;
  }

  get sceneFileTime(): number | undefined {
    return this.recording && eventFileTime(this.recording.sync, this.scene);
  }

  /** Starts at the first scene that already has a plan, or else at the first round. */
  begin(): void {
    const [firstPlanned] = this.timeline.plans.keys();
    const planned = eventById(this.timeline, firstPlanned);
    if (planned) this.selectScene(planned);
    else this.chooseRound(this.round);
  }

  chooseRound(round: Round): void {
    this.selectScene(round.events[0]);
    if (round.replayOffset !== undefined) this.scrub(0);
  }

  selectScene(event: MatchEvent): void {
    this.halt();
    this.enterScene(event);
    this.seekRecording(this.sceneFileTime);
    this.observer.sceneSelected(true);
    this.observer.changed();
  }

  scrub(ms: number): void {
    this.halt();
    this.planShown = false;
    const event = latestEvent(this.round, ms);
    if (event && event !== this.scene) this.passScene(event);
    this.moveTo(ms, event);
    this.seekRecording(this.cursorFileTime());
    this.observer.changed();
  }

  async togglePlay(): Promise<void> {
    if (this.running) return this.stop();
    if (this.hasPlayedOut()) this.rewind();
    this.planShown = false;
    const stops = this.stops;
    const fileTime = this.cursorFileTime();
    this.seekRecording(fileTime);
    const recordingPlays = fileTime !== undefined && (await this.recording?.play());
    if (stops !== this.stops) return;
    if (!recordingPlays) this.clockOrigin = this.now() - this.cursor;
    this.observer.changed();
  }

  stop(): void {
    this.halt();
    this.observer.changed();
  }

  showPlan(): void {
    this.halt();
    this.enterScene(this.scene);
    this.planShown = true;
    this.seekRecording(this.sceneFileTime);
    this.observer.changed();
  }

  showObserved(): void {
    this.planShown = false;
    this.observer.changed();
  }

  /** Shows a moment near the scene, which stays selected. */
  showFileTime(time: number): void {
    if (!this.recording) return;
    this.halt();
    this.planShown = false;
    this.recording.seek(time);
    this.moveToMatchPosition(matchPosition(this.timeline, this.recording.sync, time));
    this.observer.changed();
  }

  /** The recording started, perhaps from its own controls, and drives the map from now on. */
  recordingStarted(): void {
    this.clockOrigin = undefined;
    this.showObserved();
  }

  followRecording(): void {
    if (!this.recording || this.recording.seeking || this.planShown) return;
    const position = matchPosition(this.timeline, this.recording.sync, this.recording.time);
    const { round, event } = position;
    this.clockOrigin = undefined;
    if (round && round !== this.round)
      this.passScene(event?.round === round.number ? event : round.events[0]);
    this.moveToMatchPosition(position);
    this.observer.changed();
  }

  /** To be called on every animation frame while running. */
  advance(): void {
    if (this.clockOrigin === undefined) return this.followRecording();
    const ms = Math.round(this.now() - this.clockOrigin);
    if (ms >= this.round.length) this.clockOrigin = undefined;
    this.moveTo(ms, latestEvent(this.round, ms));
    this.observer.changed();
  }

  private moveToMatchPosition({ elapsed, event }: MatchPosition): void {
    const start = this.timeline.roundStarts.find(({ round }) => round === this.round.number);
    this.moveTo(
      start ? elapsed - start.at : this.cursor,
      event?.round === this.round.number ? event : undefined,
    );
  }

  private halt(): void {
    this.stops++;
    this.clockOrigin = undefined;
    this.recording?.pause();
  }

  private enterScene(event: MatchEvent): void {
    this.round = this.timeline.rounds.get(event.round)!;
    this.scene = event;
    this.planShown = false;
    this.moveTo(event.relative, event);
  }

  private passScene(event: MatchEvent): void {
    this.enterScene(event);
    this.observer.sceneSelected(false);
  }

  private moveTo(ms: number, snapshot: MatchEvent | undefined): void {
    this.cursor = clamp(ms, 0, this.round.length);
    this.snapshot = snapshot;
  }

  /** At the round's end a recording simply plays on into the next round. */
  private hasPlayedOut(): boolean {
    return (
      this.cursor >= this.round.length &&
      (this.cursorFileTime() === undefined || this.recording?.ended === true)
    );
  }

  private rewind(): void {
    const firstEventMs = this.round.events[0].relative;
    this.scrub(firstEventMs === this.round.length ? 0 : firstEventMs);
  }

  private cursorFileTime(): number | undefined {
    return (
      this.recording && cursorFileTime(this.recording.sync, this.recording.duration, this.round, this.cursor)
    );
  }

  private seekRecording(time: number | undefined): void {
    if (time !== undefined) this.recording?.seek(time);
  }
}
