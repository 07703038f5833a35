import { html, nothing } from "lit-html";
import { guard } from "lit-html/directives/guard.js";
import { live } from "lit-html/directives/live.js";
import { ref } from "lit-html/directives/ref.js";
import { artUrl } from "../../art/lookup";
import { icon } from "../../ui/icons";
import type { Pin } from "../drawing";
import { CANVAS_SIZE } from "../geometry";
import { paintShapes } from "../map-canvas";
import { keyLine, type MapFrame } from "../map-frame";
import type { Playback } from "../playback";
import type { Review } from "../review";
import { roundNotice } from "../timeline";
import { secondsText } from "../wording";

const percent = (pixels: number) => `${((pixels / CANVAS_SIZE) * 100).toFixed(2)}%`;

function pinView({ at, kind, title, image, symbol, step }: Pin) {
  return html`<span
    class="tactical-pin ${kind}"
    title=${title}
    style="left:${percent(at.x)};top:${percent(at.y)}"
  >
    ${image ? html`<img src=${image} alt="" />` : symbol}
    ${step ? html`<b class="tactical-step-number">${step}</b>` : nothing}
  </span>`;
}

function layers({ shapes, pins }: MapFrame) {
  const paint = (canvas?: Element) =>
    canvas instanceof HTMLCanvasElement && paintShapes(canvas.getContext("2d")!, shapes);
  return html`<canvas width=${CANVAS_SIZE} height=${CANVAS_SIZE} ${ref(paint)}></canvas>
    <div class="tactical-pins">${pins.map(pinView)}</div>`;
}

function transport(playback: Playback) {
  const { cursor, round, running } = playback;
  const scrub = (event: Event) => playback.scrub((event.target as HTMLInputElement).valueAsNumber);
  return html`<div class="tactical-transport">
    <button type="button" class="button primary" data-tactical="play" @click=${() => playback.togglePlay()}>
      ${icon(running ? "pause" : "play")}${running ? "一時停止" : "再生"}
    </button>
    <input
      type="range"
      data-replay-time
      aria-label="ラウンドの再生位置"
      aria-valuetext=${secondsText(cursor)}
      min="0"
      max=${round.length}
      step="1"
      .value=${live(String(Math.round(cursor)))}
      @input=${scrub}
    />
    <span class="tactical-clock">${secondsText(cursor)}</span>
  </div>`;
}

export function mapView({ timeline, playback, mapFrame, mapState }: Review) {
  const name = mapState.plan ? "AIの作戦を重ねた2Dマップ" : "記録された配置の2Dマップ";
  const notice = roundNotice(timeline, playback.round);
  return html`<section class="tactical-map-panel" aria-label="ラウンドの2Dリプレイ">
    <div class="tactical-map" role="img" aria-label=${name}>
      <img src=${artUrl(timeline.map.image)} alt="" />
      ${guard([mapFrame], () => layers(mapFrame))}
    </div>
    <p class="tactical-time-line">${mapFrame.timeLine}</p>
    <p class="tactical-key">${keyLine(mapState)}</p>
    ${notice ? html`<p class="note warn">${notice}</p>` : nothing} ${transport(playback)}
  </section>`;
}
