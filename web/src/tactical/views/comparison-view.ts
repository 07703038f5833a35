import { html, nothing } from "lit-html";
import type { Frame, FrameComparison } from "../frame-comparison";
import type { Review } from "../review";
import { frameTimeText } from "../wording";
import { busyState } from "../../ui/busy";
import { focusAfterLoad } from "./focus-handover";

const SHOWN_PAIR = '[data-tactical="pair"][aria-pressed="true"]';

function filmstrip(comparison: FrameComparison) {
  const entry = (frame: Frame, index: number) =>
    html`<button
      type="button"
      data-tactical="pair"
      data-index=${index}
      aria-pressed=${index === comparison.shownIndex}
      @click=${() => comparison.showPair(index)}
    >
      ${frame.thumbnail}${frameTimeText(frame.time)}
    </button>`;
  // The first frame has nothing before it to be compared with.
  return html`<div class="tactical-filmstrip">${comparison.frames.map(entry).slice(1)}</div>`;
}

function card(review: Review, title: string, index: number) {
  const frame = review.comparison.frames[index];
  if (!frame) return nothing;
  return html`<article>
    <h4>${title} · ${frameTimeText(frame.time)}</h4>
    <figure>
      ${frame.map}
      <figcaption>ミニマップ</figcaption>
    </figure>
    <figure>
      ${frame.pov}
      <figcaption>録画の視点</figcaption>
    </figure>
    <button
      type="button"
      class="button mini"
      data-tactical="frame-seek"
      data-index=${index}
      @click=${() => review.showInRecording(frame.time)}
    >
      録画で開く
    </button>
  </article>`;
}

function stills(review: Review) {
  const { shownIndex } = review.comparison;
  return html`${filmstrip(review.comparison)}
    <div class="tactical-pair">
      ${card(review, "その直前", shownIndex - 1)} ${card(review, "選んだ瞬間", shownIndex)}
    </div>`;
}

export function comparisonView(review: Review) {
  const { comparison } = review;
  const hasFrames = comparison.frames.length > 0;
  const obstructed = comparison.obstacle !== "";
  return html`<section class="tactical-block">
    <div class="toolbar">
      <button
        type="button"
        class="button"
        data-tactical="frames"
        ?hidden=${hasFrames}
        ?disabled=${obstructed}
        aria-disabled=${busyState(comparison.loading)}
        @click=${(press: Event) =>
          comparison.loading ||
          focusAfterLoad(press, comparison.open(), [SHOWN_PAIR, '[data-tactical="frames"]'])}
      >
        録画から比較を開く
      </button>
      <button
        type="button"
        class="button"
        data-tactical="compare-playhead"
        ?disabled=${obstructed}
        aria-disabled=${busyState(comparison.loading)}
        @click=${(press: Event) =>
          comparison.loading ||
          focusAfterLoad(press, comparison.openAtPlayhead(), [
            SHOWN_PAIR,
            '[data-tactical="compare-playhead"]',
          ])}
      >
        再生位置の直前と比較
      </button>
      <p class="tactical-frame-status" role="status" .textContent=${comparison.status}></p>
    </div>
    ${hasFrames ? stills(review) : nothing}
  </section>`;
}
