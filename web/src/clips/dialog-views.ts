import { html, nothing, type TemplateResult } from "lit-html";
import { kdaText, outcomeClass, outcomeText, scoreText } from "../format/match";
import { duration } from "../format/numbers";
import { keyHints } from "../player/key-hints";
import { isKill, markLabel } from "../player/timeline";
import { matchLink } from "../shell/route";
import type { Clip, Match } from "../state/data";
import { artImage, mapArtStyle } from "../ui/art";
import { toggle } from "../ui/controls";
import { icon } from "../ui/icons";
import { clipDeleteButton, favoriteButton } from "./clip-buttons";
import { matchOf, sceneTitle } from "./clip-rules";
import { matchCaption, NO_MATCH } from "./deletion-target";
import { closePlayer } from "./open-player";

export interface QueueControls {
  /** Absent where the queue has no neighbour. */
  previous?: () => void;
  next?: () => void;
  continuous: boolean;
  flipContinuous(): void;
}

interface ClipView {
  clip: Clip;
  mediaHost: Element;
  queue: QueueControls | null;
  /** Takes a time counted from the start of the clip. */
  showMoment(time: number): void;
}

export function dialogHeader(title: string, match: Match | undefined, actions: unknown): TemplateResult {
  return html`<header class="player-header">
    <div>
      <h2 id="dialog-title">${title}</h2>
      <p class="hint">${matchCaption(match)}</p>
    </div>
    <div class="toolbar">${actions}</div>
    <button
      type="button"
      class="icon-button player-close"
      aria-label="閉じる"
      title="閉じる（Esc）"
      @click=${() => closePlayer({ restoreFocus: true })}
    >
      ${icon("close")}
    </button>
  </header>`;
}

export function clipView(view: ClipView): TemplateResult {
  const { clip, mediaHost, queue } = view;
  const match = matchOf(clip);
  return html`${dialogHeader(sceneTitle(clip), match, [clipDeleteButton(clip), queue ? queueButtons(queue) : nothing])}
    <div class="recording-layout">
      <div>${mediaHost}${markList(view)}</div>
      <div class="recording-side">
        ${matchContext(match)} ${clipDetails(clip)}
        <div class="recording-actions">${favoriteButton(clip)}${clipLinks(clip, match)}</div>
        ${queue ? keyHints([["P", "N"], "前後のクリップ"]) : keyHints()}
      </div>
    </div>`;
}

function queueButtons({ previous, next, continuous, flipContinuous }: QueueControls): TemplateResult {
  return html`<button
      type="button"
      class="button"
      title="前のクリップ（P）"
      data-queue="previous"
      ?disabled=${!previous}
      @click=${previous}
    >
      ${icon("chevron-left")}前へ
    </button>
    <button
      type="button"
      class="button"
      title="次のクリップ（N）"
      data-queue="next"
      ?disabled=${!next}
      @click=${next}
    >
      次へ${icon("chevron-right")}
    </button>
    ${toggle({ label: "続けて再生", on: continuous, flip: flipContinuous })}`;
}

function markList({ clip, showMoment }: ClipView) {
  if (!clip.marks.length) return nothing;
  return html`<ul class="clip-marks" aria-label="このクリップのキル・デス">
    ${clip.marks.map(
      (mark) =>
        html`<li>
          <button type="button" class="button" @click=${() => showMoment(mark.t)}>
            <time class=${isKill(mark) ? "positive" : "negative"}>${duration(mark.t)}</time>
            ${markLabel(mark)}
          </button>
        </li>`,
    )}
  </ul>`;
}

function matchContext(match: Match | undefined): TemplateResult {
  if (!match) return html`<p class="muted">${NO_MATCH}</p>`;
  return html`<div class="clip-context dark-island" style=${mapArtStyle(match.map)}>
    <header>
      ${artImage("agent", match.agent)}
      <div><strong>${match.map}</strong><span class="hint">${match.agent}</span></div>
    </header>
    <strong class=${outcomeClass(match)}>${outcomeText(match)} ${scoreText(match.score, "-")}</strong>
    <p class="hint">
      <span>K/D/A <b>${kdaText(match.kda)}</b></span> <span>${match.date}</span>
    </p>
  </div>`;
}

function clipDetails(clip: Clip) {
  const isReel = clip.kind === "reel";
  const details = [
    clip.round,
    clip.weapon,
    isReel && clip.kills && `${clip.kills}キル`,
    clip.clutch && `${clip.clutch} クラッチ`,
    !isReel && clip.fk && "ファーストキル",
    !isReel && clip.hs && `HS ${clip.hs}回`,
  ].filter(Boolean);
  return details.length ? html`<p class="muted">${details.join(" · ")}</p>` : nothing;
}

function clipLinks(clip: Clip, match: Match | undefined): unknown[] {
  const moment = clip.sourceTime == null ? "" : `&t=${clip.sourceTime}`;
  const recording = clip.source || (match?.recording && match.recording + moment);
  const detail = match && matchLink(match.id, clip.roundNum ? "rounds" : "summary", clip.roundNum);
  // A link to the address already shown causes no navigation that would close the dialog.
  const leave = () => detail === location.hash && closePlayer({ restoreFocus: true });
  return [
    recording ? html`<a class="button" href=${recording}>${icon("film")}録画で前後も見る</a>` : nothing,
    detail ? html`<a class="button" href=${detail} @click=${leave}>${icon("chart")}試合詳細</a>` : nothing,
  ];
}
