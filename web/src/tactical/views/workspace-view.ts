import { html, nothing } from "lit-html";
import { live } from "lit-html/directives/live.js";
import { icon } from "../../ui/icons";
import { isUsable } from "../plan";
import type { Review } from "../review";
import { analysisView } from "./analysis-view";
import { comparisonView } from "./comparison-view";
import { busyState } from "../../ui/busy";
import { focusAfterLoad } from "./focus-handover";
import { mapView } from "./map-view";
import { planView } from "./plan-view";
import { recordingView } from "./recording-view";
import { rosterView } from "./roster-view";

const statusLine = (status: string) =>
  html`<p class="tactical-status" role="status" .textContent=${status}></p>`;

/** Where the focus goes once the workspace has opened: its round picker, else the button that opens it. */
export const OPENED_HEIRS = ["[data-tactical-round]", '[data-tactical="load"]'];

export function invitationView(loading: boolean, status: string, load: () => Promise<void>) {
  return html`<div class="tactical-invitation">
    <button
      type="button"
      class="button primary"
      data-tactical="load"
      aria-disabled=${busyState(loading)}
      @click=${(press: Event) => focusAfterLoad(press, load(), OPENED_HEIRS)}
    >
      ${icon("target")}2Dリプレイを開く
    </button>
    ${statusLine(status)}
  </div>`;
}

function roundPicker(review: Review) {
  const chosen = review.playback.round.number;
  const choose = (event: Event) => review.openRound(Number((event.target as HTMLSelectElement).value));
  return html`<label class="tactical-round">
    ラウンド
    <select data-tactical-round @change=${choose}>
      ${[...review.timeline.rounds.keys()].map((round) => html`<option value=${round} .selected=${live(round === chosen)}>${round}</option>`)}
    </select>
  </label>`;
}

function toolbar(review: Review) {
  const { playback } = review;
  return html`<div class="toolbar">
    ${roundPicker(review)}
    <div class="segmented" role="group" aria-label="マップの表示">
      <button
        type="button"
        data-tactical="observed"
        aria-pressed=${!playback.planShown}
        @click=${() => playback.showObserved()}
      >
        2Dリプレイ
      </button>
      <button
        type="button"
        data-tactical="plan"
        aria-pressed=${playback.planShown}
        ?disabled=${!isUsable(review.plan)}
        @click=${() => playback.showPlan()}
      >
        AIの作戦
      </button>
    </div>
    <button
      type="button"
      class="toggle"
      data-tactical="enemies"
      aria-pressed=${review.enemiesShown}
      @click=${() => review.toggleEnemies()}
    >
      敵の実位置を表示
    </button>
    ${review.timeline.patchNotice ? html`<p class="tactical-patch hint">${review.timeline.patchNotice}</p>` : nothing}
  </div>`;
}

export function reviewView(review: Review, status: string) {
  return html`${toolbar(review)}
    <div class="tactical-stage">${mapView(review)} ${recordingView(review)}</div>
    ${comparisonView(review)} ${planView(review)} ${rosterView(review.timeline, review.playback.round)}
    ${analysisView(review.analysis)} ${statusLine(status)}`;
}
