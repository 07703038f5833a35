import { evidenceTime } from "./analysis-rules";
import { FrameComparison } from "./frame-comparison";
import type { Surroundings } from "./host";
import { composeFrame, looksTheSame, type MapFrame, type MapState } from "./map-frame";
import { isUsable, type Plan } from "./plan";
import { Playback } from "./playback";
import { reviewedEvent } from "./rounds";
import { SceneAnalysis } from "./scene-analysis";
import { SyncedVideo, type VideoSource } from "./synced-video";
import { eventById, ownPlayerId, type Timeline } from "./timeline";

/** A loaded match: ties the map, the recording, the frame comparison and the analysis together. */
export class Review {
  readonly video: SyncedVideo | undefined;
  readonly playback: Playback;
  readonly comparison: FrameComparison;
  readonly analysis: SceneAnalysis;
  enemiesShown = false;

  private drawn: { state: MapState; frame: MapFrame } | undefined;
  private animationFrame = 0;

  constructor(
    readonly timeline: Timeline,
    readonly source: VideoSource | undefined,
    private readonly surroundings: Surroundings,
  ) {
    this.video = source && this.openVideo(source);
    const observer = {
      sceneSelected: (byUser: boolean) => this.sceneSelected(byUser),
      changed: () => this.changed(),
    };
    this.playback = new Playback(timeline, this.video, observer, () => performance.now());
    this.comparison = new FrameComparison(surroundings, this.playback, this.video);
    this.analysis = new SceneAnalysis(surroundings, this.playback, this.video, this.comparison);
    surroundings.closed.addEventListener("abort", () => cancelAnimationFrame(this.animationFrame));
  }

  /** The AI's answer for the selected scene. */
  get plan(): Plan | undefined {
    return this.timeline.plans.get(this.playback.scene.id);
  }

  get evidenceTime(): number | undefined {
    return evidenceTime(this.playback.sceneFileTime, this.plan);
  }

  get mapState(): MapState {
    const { round, cursor, snapshot, planShown } = this.playback;
    const plan = planShown && isUsable(this.plan) ? this.plan : undefined;
    return {
      round,
      cursor,
      event: snapshot,
      plan,
      enemiesShown: this.enemiesShown,
      hasVideo: this.video !== undefined,
    };
  }

  /** The same object for as long as the picture stays the same. */
  get mapFrame(): MapFrame {
    const state = this.mapState;
    if (!this.drawn || !looksTheSame(this.drawn.state, state))
      this.drawn = { state, frame: composeFrame(this.timeline, state) };
    return this.drawn.frame;
  }

  openRound(number: number, sceneKind = ""): void {
    const round = this.timeline.rounds.get(number);
    if (!round) return;
    const event = reviewedEvent(round, sceneKind, ownPlayerId(this.timeline));
    if (event) this.playback.selectScene(event);
    else this.playback.chooseRound(round);
  }

  toggleEnemies(): void {
    this.enemiesShown = !this.enemiesShown;
    this.surroundings.refresh();
  }

  showEvidence(): void {
    if (this.evidenceTime === undefined) return;
    this.playback.showFileTime(this.evidenceTime);
    void this.comparison.open();
  }

  showComparableScene(): void {
    const event = eventById(this.timeline, this.plan?.comparisonScene);
    if (event) this.playback.selectScene(event);
  }

  showInRecording(time: number): void {
    this.playback.showFileTime(time);
    this.video?.element.scrollIntoView({ block: "center", behavior: "smooth" });
  }

  private openVideo(source: VideoSource): SyncedVideo {
    const observer = {
      started: () => this.playback.recordingStarted(),
      stopped: () => this.changed(),
      moved: () => this.playback.followRecording(),
      replaced: () => this.video?.seek(this.playback.sceneFileTime ?? 0),
      failed: () => this.surroundings.showStatus("録画を再生できませんでした。"),
    };
    return new SyncedVideo(source, observer, this.surroundings.closed);
  }

  private sceneSelected(byUser: boolean): void {
    this.analysis.discardPreview();
    this.comparison.clear();
    if (byUser) this.comparison.reopen();
  }

  private changed(): void {
    if (this.surroundings.closed.aborted) return;
    if (this.playback.running && !this.animationFrame)
      this.animationFrame = requestAnimationFrame(() => this.animate());
    this.surroundings.refresh();
  }

  private animate(): void {
    this.animationFrame = 0;
    if (!this.playback.running) return;
    this.animationFrame = requestAnimationFrame(() => this.animate());
    this.playback.advance();
  }
}
