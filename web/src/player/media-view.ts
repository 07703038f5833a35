import { html, nothing } from "lit-html";
import { guard } from "lit-html/directives/guard.js";
import { live } from "lit-html/directives/live.js";
import { posterWithFallback } from "../ui/art";
import { icon } from "../ui/icons";
import type { Mark, MediaOptions, Skip } from "./api";
import { clockText } from "./clock-text";
import { UNPLAYABLE } from "./preparation";
import { settings } from "./settings";
import {
  contains,
  elapsed,
  isKill,
  markLabel,
  overlappingSkips,
  percentAt,
  rangeLength,
  type TimeRange,
} from "./timeline";

export interface MediaState {
  range: TimeRange;
  ready: boolean;
  hasPicture: boolean;
  autoSkip: boolean;
  status: string | null;
  toast: string | null;
}

export type MediaControl = "play" | "prev" | "next" | "skip" | "mute" | "speed" | "fullscreen";

export interface MediaCommands extends Record<MediaControl, () => void> {
  scrub(position: number): void;
  setVolume(volume: number): void;
  showMark(mark: Mark): void;
}

interface MediaView {
  video: HTMLVideoElement;
  options: MediaOptions;
  state: MediaState;
  commands: MediaCommands;
}

const sliderValue = (event: Event) => (event.target as HTMLInputElement).valueAsNumber;

export function mediaView(view: MediaView) {
  return html`${frame(view)}
    <div class="media-controls">
      ${timeline(view)}
      <div class="media-tools">${transport(view)}${outputControls(view)}</div>
    </div>`;
}

function frame({ video, options, state }: MediaView) {
  return html`<div class="media-frame">
    ${posterWithFallback(options.poster, options.fallback, "media-poster")} ${video}
    <p class="media-error" role="status" ?hidden=${state.status === null}>${state.status ?? UNPLAYABLE}</p>
    <p class="media-toast" role="status" ?hidden=${state.toast === null}>${state.toast}</p>
  </div>`;
}

function timeline(view: MediaView) {
  const { video, state, commands } = view;
  const { range, ready } = state;
  const measured = ready && Number.isFinite(range.end);
  const position = elapsed(range, video.currentTime);
  return html`<div class="media-timeline">
    <div class="media-marks ${state.autoSkip ? "" : "skip-off"}">
      ${guard([measured, range], () => (measured ? skipsAndMarks(view) : nothing))}
    </div>
    <input
      class="media-progress"
      type="range"
      min="0"
      max=${measured ? rangeLength(range) : 1}
      step="0.05"
      aria-label="再生位置"
      aria-valuetext=${clockText(position)}
      style="--played: ${percentAt(range, video.currentTime)}%"
      .value=${live(String(position))}
      ?disabled=${!ready}
      @input=${(event: Event) => commands.scrub(sliderValue(event))}
    />
  </div>`;
}

function skipsAndMarks({ options, state: { range }, commands }: MediaView) {
  const hatching = (skip: Skip) =>
    html`<span
      class="media-skip"
      title="自動で飛ばす区間"
      style="left: ${percentAt(range, skip.a)}%; right: ${100 - percentAt(range, skip.b)}%"
    ></span>`;
  const tick = (mark: Mark) => {
    const name = `${clockText(mark.t - range.start)} ${markLabel(mark)}`;
    return html`<button
      type="button"
      class="media-mark ${isKill(mark) ? "kill" : "death"} ${mark.hs ? "hs" : ""}"
      style="left: ${percentAt(range, mark.t)}%"
      title=${name}
      aria-label=${name}
      @click=${() => commands.showMark(mark)}
    ></button>`;
  };
  return [
    overlappingSkips(range, options.skips ?? []).map(hatching),
    options.marks?.filter((mark) => contains(range, mark.t)).map(tick),
  ];
}

function transport({ video, options, state, commands }: MediaView) {
  const playLabel = video.paused ? "再生" : "一時停止";
  const killJumps = html`
    <button type="button" data-media="prev" title="前のキル（Q）" @click=${commands.prev}>
      ${icon("chevron-left")}前のキル
    </button>
    <button type="button" data-media="next" title="次のキル（E）" @click=${commands.next}>
      次のキル${icon("chevron-right")}
    </button>
  `;
  const skipToggle = html`<button
    type="button"
    class="media-toggle"
    data-media="skip"
    aria-pressed=${state.autoSkip}
    @click=${commands.skip}
  >
    自動スキップ
  </button>`;
  return html`
    <button
      type="button"
      data-media="play"
      title=${playLabel}
      aria-label=${playLabel}
      ?disabled=${!state.ready}
      @click=${commands.play}
    >
      ${icon(video.paused ? "play" : "pause")}
    </button>
    <span class="media-time"
      >${clockText(elapsed(state.range, video.currentTime))} / ${clockText(rangeLength(state.range))}</span
    >
    ${options.marks?.some(isKill) ? killJumps : nothing} ${options.skips?.length ? skipToggle : nothing}
  `;
}

function outputControls({ commands }: MediaView) {
  return html`<div class="media-audio">
    <button
      type="button"
      data-media="mute"
      title="消音（M）"
      aria-label="消音"
      aria-pressed=${settings.muted}
      @click=${commands.mute}
    >
      ${icon(settings.muted ? "mute" : "volume")}
    </button>
    <input
      class="media-volume"
      type="range"
      min="0"
      max="1"
      step="0.05"
      aria-label="音量"
      style="--played: ${settings.volume * 100}%"
      .value=${String(settings.volume)}
      @input=${(event: Event) => commands.setVolume(sliderValue(event))}
    />
    <button
      type="button"
      data-media="speed"
      title="再生速度（＜ ＞）"
      aria-label="再生速度"
      @click=${commands.speed}
    >
      ${settings.speed}倍
    </button>
    <button
      type="button"
      data-media="fullscreen"
      title="全画面（F）"
      aria-label="全画面"
      @click=${commands.fullscreen}
    >
      ${icon("fullscreen")}
    </button>
  </div>`;
}
