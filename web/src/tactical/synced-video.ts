import type { TacticalRecording } from "../api/snapshot";
import { prepareCompatibleCopy } from "../player/preparation";
import type { TacticalMatch } from "./api";
import { releaseVideo } from "./hidden-video";
import type { Recording } from "./playback";

export interface VideoSource {
  url: string;
  sync: TacticalRecording;
}

export function videoSource({
  recording,
  recordingId,
  tacticalRecording,
}: TacticalMatch): VideoSource | undefined {
  if (!recording || !recordingId || !tacticalRecording) return undefined;
  return { url: `/video/${encodeURIComponent(recordingId)}`, sync: tacticalRecording };
}

export interface VideoObserver {
  started(): void;
  stopped(): void;
  /** The position changed, other than by `seek`. */
  moved(): void;
  /** A playable copy took the place of the original, and stands at its start. */
  replaced(): void;
  failed(): void;
}

/** The recording beside the map. */
export class SyncedVideo implements Recording {
  readonly element = document.createElement("video");
  sync: TacticalRecording;

  /** The last seek asked for, until the video has arrived there. */
  private seekTarget: number | undefined;
  private copyRequested = false;

  constructor(
    source: VideoSource,
    private readonly observer: VideoObserver,
    private readonly closed: AbortSignal,
  ) {
    this.sync = source.sync;
    Object.assign(this.element, { controls: true, playsInline: true, preload: "metadata", src: source.url });
    this.on("play", () => observer.started());
    this.on("pause", () => observer.stopped());
    this.on("timeupdate", () => this.playing && observer.moved());
    this.on("seeked", () => this.arrive());
    this.on("loadedmetadata", () => this.resumeSeek());
    this.on("error", () => void this.recover());
    closed.addEventListener("abort", () => releaseVideo(this.element));
  }

  get time(): number {
    return this.element.currentTime;
  }

  get duration(): number {
    return this.element.duration;
  }

  get playing(): boolean {
    return !this.element.paused && !this.element.ended && !this.element.error;
  }

  get seeking(): boolean {
    return this.element.seeking || !this.hasMetadata;
  }

  get ended(): boolean {
    return this.element.ended;
  }

  seek(time: number): void {
    if (!Number.isFinite(time) || time < 0 || time >= this.duration) return;
    this.seekTarget = time;
    if (this.hasMetadata) this.element.currentTime = time;
  }

  async play(): Promise<boolean> {
    if (this.element.error) return false;
    return this.element.play().then(
      () => true,
      () => false,
    );
  }

  pause(): void {
    this.element.pause();
  }

  private get hasMetadata(): boolean {
    return this.element.readyState >= HTMLMediaElement.HAVE_METADATA;
  }

  private on(event: keyof HTMLMediaElementEventMap, listener: () => void): void {
    this.element.addEventListener(event, listener, { signal: this.closed });
  }

  private resumeSeek(): void {
    if (this.seekTarget !== undefined) this.seek(this.seekTarget);
  }

  /** The map already shows the target of our own seeks; following them could only round it into another scene. */
  private arrive(): void {
    const wasOurs = this.seekTarget !== undefined && Math.abs(this.time - this.seekTarget) < 0.001;
    this.seekTarget = undefined;
    if (!wasOurs) this.observer.moved();
  }

  private async recover(): Promise<void> {
    if (this.copyRequested) return this.observer.failed();
    this.copyRequested = true;
    const copy = await prepareCompatibleCopy(this.element.src, this.closed).catch(() => undefined);
    if (this.closed.aborted) return;
    if (!copy) return this.observer.failed();
    this.element.src = copy;
    this.observer.replaced();
  }
}
