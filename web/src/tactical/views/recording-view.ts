import { html, nothing } from "lit-html";
import { guard } from "lit-html/directives/guard.js";
import { ref } from "lit-html/directives/ref.js";
import { artUrl } from "../../art/lookup";
import { icon } from "../../ui/icons";
import { eventRows, type EventRow } from "../event-rows";
import type { MatchEvent } from "../events";
import type { Review } from "../review";
import { secondsText } from "../wording";

function rowContent({ ms, title }: EventRow, image: string | undefined) {
  return html`<time>${secondsText(ms)}</time>
    <span class="tactical-glyph">${image ? html`<img src=${image} alt="" />` : nothing}</span>
    <span>${title}</span>`;
}

/** Scrolls the list alone: `scrollIntoView` would move the page under the user as well. */
function reveal(row: Element | undefined): void {
  // The row may not be in its list until the render is over.
  queueMicrotask(() => {
    const list = row?.closest(".tactical-events");
    if (!row || !list) return;
    const [inner, outer] = [row.getBoundingClientRect(), list.getBoundingClientRect()];
    list.scrollTop += Math.min(0, inner.top - outer.top) + Math.max(0, inner.bottom - outer.bottom);
  });
}

function sceneRow({ playback, timeline }: Review, row: EventRow, scene: MatchEvent) {
  const isCurrent = scene === playback.snapshot;
  return html`<button
    type="button"
    class=${row.side}
    data-tactical="scene"
    data-scene=${scene.id}
    aria-pressed=${scene === playback.scene}
    aria-current=${isCurrent ? "step" : nothing}
    @click=${() => playback.selectScene(scene)}
    ${ref(isCurrent ? (element) => reveal(element) : undefined)}
  >
    ${rowContent(row, timeline.players.get(scene.actor)?.icon)}
  </button>`;
}

function eventRow(review: Review, row: EventRow) {
  if ("scene" in row) return sceneRow(review, row, row.scene);
  return html`<button
    type="button"
    class=${row.side}
    data-tactical="cast"
    data-ms=${row.ms}
    @click=${() => review.playback.scrub(row.ms)}
  >
    ${rowContent(row, artUrl(row.cast.ability.image))}
  </button>`;
}

export function recordingView(review: Review) {
  const { video, timeline, enemiesShown } = review;
  const { round, scene, snapshot } = review.playback;
  const rows = () =>
    eventRows(timeline.players, round, enemiesShown).map((row) => html`<li>${eventRow(review, row)}</li>`);
  return html`<section class="tactical-recording" aria-label="同期した録画">
    ${video?.element ?? html`<p class="empty-state">${icon("film")}同期できる録画がありません。</p>`}
    <h3>ラウンドの出来事</h3>
    <ol class="tactical-events" aria-label="ラウンド内の出来事">
      ${guard([review, round, scene, snapshot, enemiesShown], rows)}
    </ol>
  </section>`;
}
