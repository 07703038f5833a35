import { render } from "lit-html";
import { errorText } from "../api/http";
import type { Direction, Media, MediaOptions } from "./api";
import { mediaView, type MediaCommands, type MediaState } from "./media-view";
import { prepareCompatibleCopy, UNPLAYABLE } from "./preparation";
import { cycledSpeed, settings, steppedSpeed } from "./settings";
import { clampSeek, endsShortOf, killJumpTarget, skipAt, type KillJump } from "./timeline";

const KILL_JUMP: KillJump = { leadIn: 2, justPassed: 1 };
const ARROW_STEP = 5;
const SMALLEST_SEEK = 0.01;
/** Pressing play this close to the end starts over. */
const RESTART_MARGIN = 0.1;
const TOAST_MS = 1500;
const PICTURE_SIZE_WAIT_MS = 1000;

const ignoreRefusal = () => {};

/** WebKitGTK sometimes reports the size a moment after the rest of the metadata. */
function pictureSizeReported(video: HTMLVideoElement): Promise<unknown> {
  return new Promise((resolve) => {
    video.addEventListener("resize", resolve, { once: true });
    window.setTimeout(resolve, PICTURE_SIZE_WAIT_MS);
  });
}

export const mountMedia = (host: Element, options: MediaOptions): Media => new MediaPlayer(host, options);

class MediaPlayer implements Media {
  readonly video = document.createElement("video");
  suspendSkips = false;

  private readonly root = document.createElement("div");
  /** Ends the listeners and a running preparation alike. */
  private readonly lifetime = new AbortController();
  private readonly state: MediaState;
  private finished = false;
  private preparation: "untried" | "running" | "tried" = "untried";
  private toastTimer: number | undefined;

  private readonly commands: MediaCommands = {
    play: () => this.togglePlayback(),
    prev: () => this.jumpToKill(-1),
    next: () => this.jumpToKill(1),
    skip: () => this.update({ autoSkip: !this.state.autoSkip }),
    mute: () => this.changeSettings({ muted: !settings.muted }),
    speed: () => this.changeSettings({ speed: cycledSpeed(settings.speed) }),
    fullscreen: () => this.toggleFullscreen(),
    scrub: (position) => this.seek(this.state.range.start + position),
    setVolume: (volume) => this.changeSettings({ volume }),
    showMark: (mark) => this.seek(mark.t - (this.options.seekBefore ?? KILL_JUMP.leadIn), true),
  };

  constructor(
    host: Element,
    private readonly options: MediaOptions,
  ) {
    const start = options.start ?? 0;
    const end = options.end ?? (options.duration ? start + options.duration : Infinity);
    this.state = {
      range: { start, end },
      ready: false,
      hasPicture: false,
      autoSkip: Boolean(options.skips?.length),
      status: null,
      toast: null,
    };
    this.root.className = "media-player dark-island";
    this.setUpVideo();
    this.changeSettings({});
    host.replaceChildren(this.root);
    this.video.src = options.src;
  }

  seek(time: number, play = false): void {
    if (!this.state.ready || !Number.isFinite(time)) return;
    this.finished = false;
    const target = clampSeek(this.state.range, time);
    if (Math.abs(target - this.video.currentTime) >= SMALLEST_SEEK) this.video.currentTime = target;
    if (play) this.play();
    this.update();
  }

  toast(message: string): void {
    window.clearTimeout(this.toastTimer);
    this.toastTimer = window.setTimeout(() => this.update({ toast: null }), TOAST_MS);
    this.update({ toast: message });
  }

  keyAction(key: string): (() => void) | undefined {
    switch (key) {
      case " ":
        return this.commands.play;
      case "ArrowLeft":
        return () => this.seek(this.video.currentTime - ARROW_STEP);
      case "ArrowRight":
        return () => this.seek(this.video.currentTime + ARROW_STEP);
      case "ArrowUp":
      case "q":
        return this.commands.prev;
      case "ArrowDown":
      case "e":
        return this.commands.next;
      case "m":
        return this.commands.mute;
      case "f":
        return this.commands.fullscreen;
      case "<":
      case ",":
        return () => this.changeSettings({ speed: steppedSpeed(settings.speed, -1) });
      case ">":
      case ".":
        return () => this.changeSettings({ speed: steppedSpeed(settings.speed, 1) });
      default:
        return undefined;
    }
  }

  destroy(): void {
    this.lifetime.abort();
    this.state.ready = false;
    window.clearTimeout(this.toastTimer);
    // Reloading without a source makes the browser let go of the file, which may be deleted next.
    this.video.pause();
    this.video.removeAttribute("src");
    this.video.load();
    this.root.remove();
  }

  private setUpVideo(): void {
    const { video } = this;
    video.playsInline = true;
    video.preload = "metadata";
    video.tabIndex = -1;
    video.setAttribute("aria-label", this.options.title ?? "");
    const listeners = {
      loadedmetadata: () => void this.onMetadata(),
      loadeddata: () => this.onFirstFrame(),
      timeupdate: () => this.onTime(),
      play: () => this.update(),
      pause: () => this.update(),
      ended: () => this.finish(),
      error: () => void this.onFailure(),
      click: this.commands.play,
    };
    for (const [name, listener] of Object.entries(listeners)) {
      video.addEventListener(name, listener, { signal: this.lifetime.signal });
    }
  }

  private update(change: Partial<MediaState> = {}): void {
    if (this.lifetime.signal.aborted) return;
    const { video, options, state, commands } = this;
    Object.assign(state, change);
    video.hidden = !state.hasPicture;
    render(mediaView({ video, options, state, commands }), this.root);
  }

  private changeSettings(change: Partial<typeof settings>): void {
    Object.assign(settings, change);
    this.video.volume = settings.volume;
    this.video.muted = settings.muted;
    // Loading a source resets the rate to the default one.
    this.video.defaultPlaybackRate = this.video.playbackRate = settings.speed;
    this.update();
  }

  private async onMetadata(): Promise<void> {
    const { video, options } = this;
    if (!video.videoWidth) await pictureSizeReported(video);
    if (this.lifetime.signal.aborted) return;
    const range = { start: this.state.range.start, end: Math.min(options.end ?? Infinity, video.duration) };
    // The prepared copy states its length, which then holds even for a file cut short.
    const partlyRead = this.preparation === "untried" && endsShortOf(this.state.range, video.duration);
    if (!video.videoWidth || !(range.end > range.start) || partlyRead) return void this.onFailure();
    this.update({ range, ready: true });
    if (video.readyState >= video.HAVE_CURRENT_DATA) this.onFirstFrame();
    this.seek(options.initial ?? range.start);
    if (!options.onReady?.(this)) this.play();
  }

  private onFirstFrame(): void {
    // A file whose sound alone decodes has data too, and must keep its message.
    if (this.state.ready) this.update({ hasPicture: true, status: null });
  }

  private onTime(): void {
    const { video, state } = this;
    if (!state.ready) return;
    const time = video.currentTime;
    if (time >= state.range.end) return this.finish();
    if (this.options.onUpdate?.(time, this)) return;

    const skipping = !video.paused && state.autoSkip && !this.suspendSkips;
    const skip = skipping ? skipAt(this.options.skips ?? [], time) : undefined;
    if (!skip) return this.update();
    if (skip.label) this.toast(skip.label);
    if (skip.b >= state.range.end) this.finish();
    else this.seek(skip.b);
  }

  private finish(): void {
    if (this.finished || !this.state.ready) return;
    const { video, options } = this;
    const { end } = this.state.range;
    this.finished = true;
    video.pause();
    if (options.end != null && video.currentTime > end) video.currentTime = end;
    this.update();
    options.onEnd?.((message) => this.toast(message));
  }

  private async onFailure(): Promise<void> {
    if (this.preparation === "running") return;
    const tried = this.preparation === "tried";
    const status = tried ? UNPLAYABLE : "再生できる形式に変換しています…";
    this.update({ ready: false, hasPicture: false, status });
    if (tried) return;

    this.preparation = "running";
    const { signal } = this.lifetime;
    try {
      const copy = await prepareCompatibleCopy(this.options.src, signal);
      if (!signal.aborted) this.video.src = copy;
    } catch (error) {
      this.update({ status: errorText(error) });
    }
    this.preparation = "tried";
  }

  private play(): void {
    this.video.play().catch(ignoreRefusal);
  }

  private togglePlayback(): void {
    const { video, state } = this;
    if (!state.ready) return;
    if (!video.paused) return video.pause();
    if (this.finished || video.currentTime >= state.range.end - RESTART_MARGIN) this.seek(state.range.start);
    this.play();
  }

  private jumpToKill(direction: Direction): void {
    const { jumpMark, marks = [] } = this.options;
    if (jumpMark) return jumpMark(direction, this);
    const target = killJumpTarget(this.state.range, marks, KILL_JUMP, this.video.currentTime, direction);
    if (target !== undefined) this.seek(target, true);
  }

  private toggleFullscreen(): void {
    const change = document.fullscreenElement ? document.exitFullscreen() : this.root.requestFullscreen();
    change.catch(ignoreRefusal);
  }
}
