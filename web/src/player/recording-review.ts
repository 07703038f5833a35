import { html, nothing, render } from "lit-html";
import {
  ANOTHER_REEL_RUNNING,
  REEL_STATUS_EVENT,
  type Direction,
  type Media,
  type MediaOptions,
  type Playback,
  type RecordingOptions,
} from "./api";
import { killSegments, neighbourSegment, segmentIndexAt, type KillSegment } from "./kill-segments";
import { createKillreel, reelJob } from "./killreel-job";
import { mountMedia } from "./media-player";
import { matchActions, reelActions } from "./recording-actions";
import { fetchRecording, type RecordingEntry } from "./recording-entry";
import { recordingContext, recordingSummary } from "./recording-facts";
import { eventList, revealCurrentEvent, savedClips } from "./recording-lists";
import {
  currentEventIndex,
  recordingTimeline,
  SEEK_BEFORE,
  type RecordingTimeline,
} from "./recording-timeline";
import { isKill, killJumpTarget, type KillJump } from "./timeline";

const KILL_JUMP: KillJump = { leadIn: SEEK_BEFORE, justPassed: 1.5 };
/** The browser may land this far before a segment without being sent there again. */
const SEGMENT_TOLERANCE = 0.3;

export function mountRecording(host: Element, recordingId: string, options: RecordingOptions = {}): Playback {
  const lifetime = new AbortController();
  let review: RecordingReview | undefined;

  const status = document.createElement("p");
  status.className = "player-status";
  status.setAttribute("role", "status");
  status.textContent = "録画を読み込み中…";
  host.replaceChildren(status);

  fetchRecording(recordingId, lifetime.signal)
    .then((entry) => {
      if (!lifetime.signal.aborted) review = new RecordingReview(host, entry, options, lifetime.signal);
    })
    .catch((error: Error) => (status.textContent = error.message));

  return {
    keyAction: (key) => review?.media.keyAction(key),
    destroy() {
      lifetime.abort();
      review?.media.destroy();
    },
  };
}

class RecordingReview {
  media: Media;

  private readonly root = document.createElement("div");
  private readonly mediaHost = document.createElement("div");
  private readonly timeline: RecordingTimeline;
  /** Present while the killreel is shown in place of the match. */
  private reel: { returnTime: number } | null = null;
  private killsOnly: { segments: KillSegment[]; index: number } | null = null;
  private currentEvent = -1;
  private refusedToMake = false;

  constructor(
    host: Element,
    private readonly entry: RecordingEntry,
    private readonly options: RecordingOptions,
    private readonly closed: AbortSignal,
  ) {
    this.timeline = recordingTimeline(entry);
    this.root.className = "recording-layout";
    this.mediaHost.className = "recording-media";
    this.draw();
    this.media = mountMedia(this.mediaHost, this.matchVideo(options.time, options.killsOnly));
    host.replaceChildren(this.root);
    window.addEventListener(REEL_STATUS_EVENT, () => this.onReelStatus(), { signal: closed });
    // The event list follows the current event only while the focus is outside it, so the focus that leaves
    // it brings that event into view at once rather than at the next one.
    this.root.addEventListener(
      "focusout",
      ({ target, relatedTarget }) => {
        const list = this.root.querySelector(".mp-events");
        if (list?.contains(target as Node) && !list.contains(relatedTarget as Node | null))
          revealCurrentEvent(this.root);
      },
      { signal: closed },
    );
  }

  private draw(): void {
    const { entry, reel } = this;
    render(
      html`<div class="recording-main">${this.mediaHost}${reel ? nothing : recordingSummary(entry)}</div>
        <div class="recording-side">
          ${recordingContext(entry)}
          ${reel ? reelActions(() => this.showMatch(reel.returnTime)) : this.matchPanels()}
        </div>`,
      this.root,
    );
  }

  private matchPanels() {
    const { entry, timeline } = this;
    const job = reelJob()?.matchId === entry.id ? reelJob() : null;
    return [
      matchActions({
        entry,
        hasKills: timeline.events.some(isKill),
        killsOnlyStatus: this.killsOnlyStatus(),
        reelStatus: this.refusedToMake ? ANOTHER_REEL_RUNNING : (job?.msg ?? ""),
        makingReel: job?.making ?? false,
        toggleKillsOnly: () => (this.killsOnly ? this.stopKillsOnly() : this.startKillsOnly()),
        showReel: () => this.showReel(),
        makeReel: () => void this.makeReel(),
      }),
      savedClips(entry, this.options.deleteClip),
      eventList(timeline, this.currentEvent, (time) => this.media.seek(time, true)),
    ];
  }

  private matchVideo(initial: number | null | undefined, killsOnly = false): MediaOptions {
    const { entry, timeline, options } = this;
    return {
      src: `/video/${encodeURIComponent(entry.id)}`,
      title: "試合のまるごと録画",
      start: timeline.range.start,
      end: entry.range?.[1],
      duration: entry.duration_sec,
      initial,
      poster: options.poster,
      fallback: options.fallback,
      marks: timeline.events,
      skips: timeline.skips,
      seekBefore: SEEK_BEFORE,
      jumpMark: (direction) => this.jumpToKill(direction),
      onReady: () => killsOnly && this.startKillsOnly(),
      onUpdate: (time) => {
        this.followEvents(time);
        return this.followSegments(time);
      },
      onEnd: (toast) => {
        this.stopKillsOnly();
        toast(entry.range ? "試合の終わりです" : "再生が終わりました");
      },
    };
  }

  private reelVideo(): MediaOptions {
    return {
      // The changing query keeps the browser from playing a cached copy of a rebuilt reel.
      src: `/killreel/${encodeURIComponent(this.entry.id)}?v=${Date.now()}`,
      title: "キル集",
      poster: this.options.poster,
      fallback: this.options.fallback,
    };
  }

  private switchTo(video: MediaOptions): void {
    this.media.destroy();
    this.killsOnly = null;
    this.currentEvent = -1;
    this.draw();
    this.media = mountMedia(this.mediaHost, video);
  }

  private showReel(): void {
    this.reel = { returnTime: this.media.video.currentTime };
    this.switchTo(this.reelVideo());
    this.focus("back");
  }

  private showMatch(time: number): void {
    this.reel = null;
    this.switchTo(this.matchVideo(time));
    this.focus("reel");
  }

  private focus(control: "back" | "reel"): void {
    this.root.querySelector<HTMLElement>(`[data-recording="${control}"]`)?.focus({ preventScroll: true });
  }

  private async makeReel(): Promise<void> {
    const running = reelJob();
    if (running?.making) {
      this.refusedToMake = running.matchId !== this.entry.id;
      return this.draw();
    }
    // The busy button keeps the focus. Should the user have moved it by the end, the reel waits for its
    // play button, since showing it would take away the control that they went to, or the video.
    const left = document.activeElement;
    try {
      await createKillreel(this.entry.id);
    } catch {
      return; // The job's status line shows why.
    }
    if (this.closed.aborted || this.reel) return;
    this.entry.has_killreel = true;
    if (document.activeElement === left) this.showReel();
    else this.draw();
  }

  private onReelStatus(): void {
    if (!reelJob()?.making) this.refusedToMake = false;
    this.draw();
  }

  private startKillsOnly(): boolean {
    const segments = killSegments(this.timeline.range, this.timeline.events);
    if (!segments[0]) return false;
    this.killsOnly = { segments, index: 0 };
    this.media.suspendSkips = true;
    this.draw();
    this.media.seek(segments[0].start, true);
    return true;
  }

  private stopKillsOnly(): void {
    this.killsOnly = null;
    this.media.suspendSkips = false;
    this.draw();
  }

  private killsOnlyStatus(): string | null {
    if (!this.killsOnly) return null;
    const { segments, index } = this.killsOnly;
    return `${index + 1} / ${segments.length}（${segments[index]?.kills}キル）`;
  }

  /** Returns true when it moved playback on to the next segment. */
  private followSegments(time: number): boolean {
    const { killsOnly, media } = this;
    if (!killsOnly) return false;
    const index = segmentIndexAt(killsOnly.segments, time);
    const segment = killsOnly.segments[index];
    if (!segment) {
      media.video.pause();
      this.stopKillsOnly();
      media.toast("キルをすべて再生しました");
    } else if (time < segment.start - SEGMENT_TOLERANCE) {
      media.seek(segment.start);
      return true;
    } else if (index !== killsOnly.index) {
      killsOnly.index = index;
      this.draw();
    }
    return false;
  }

  private followEvents(time: number): void {
    const index = currentEventIndex(this.timeline.events, time);
    if (index === this.currentEvent) return;
    this.currentEvent = index;
    this.draw();
    revealCurrentEvent(this.root);
  }

  private jumpToKill(direction: Direction): void {
    const { killsOnly, media, timeline } = this;
    const time = media.video.currentTime;
    const target = killsOnly
      ? neighbourSegment(killsOnly.segments, time, direction)?.start
      : killJumpTarget(timeline.range, timeline.events, KILL_JUMP, time, direction);
    if (target !== undefined) media.seek(target, true);
    else if (!killsOnly)
      media.toast(direction > 0 ? "これより後のキルはありません" : "これより前のキルはありません");
  }
}
