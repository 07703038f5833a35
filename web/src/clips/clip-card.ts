import { html, nothing, type TemplateResult } from "lit-html";
import { repeat } from "lit-html/directives/repeat.js";
import { outcomeClass, outcomeText, scoreText } from "../format/match";
import { duration } from "../format/numbers";
import { matchLink } from "../shell/route";
import type { Clip, Match } from "../state/data";
import { artImage, poster } from "../ui/art";
import { icon } from "../ui/icons";
import { clipDeleteButton, favoriteButton } from "./clip-buttons";
import { clipPosterUrl, matchOf, sceneTitle, type ClipQueue } from "./clip-rules";
import { NO_MATCH, recordingDeletion } from "./deletion-target";
import { deleteButton } from "./media-deletion";
import { playButtonKey } from "./open-player";
import { playClip } from "./playback-dialog";

const COMPACT = { compact: true };

const playMark = () => html`<span class="clip-play">${icon("play")}</span>`;
const outcome = (match: Match) => html`<span class=${outcomeClass(match)}>${outcomeText(match)}</span>`;

/**
 * The cards alone, for a grid that holds other things too. Under a heading that names the match,
 * `inMatchGroup` leaves it off the cards.
 */
export function clipCards(clips: Clip[], queue: ClipQueue, look?: { inMatchGroup: boolean }) {
  return repeat(
    clips,
    (clip) => clip.id,
    (clip) => clipCard(clip, queue, look),
  );
}

export function clipGrid(clips: Clip[], queue: ClipQueue): TemplateResult {
  return html`<div class="clip-grid">${clipCards(clips, queue)}</div>`;
}

export function clipCard(clip: Clip, queue: ClipQueue, { inMatchGroup = false } = {}): TemplateResult {
  const match = matchOf(clip);
  const title = sceneTitle(clip);
  return html`<article class="clip-card">
    <button
      type="button"
      class="clip-thumb dark-island"
      aria-label="${title}を再生"
      data-focus-key=${playButtonKey(clip)}
      @click=${(event: Event) => playClip(clip, queue, event)}
    >
      ${poster(clipPosterUrl(clip), match?.map)}${playMark()}
      <span class="clip-length">${duration(clip.length)}</span>
    </button>
    <h3 title=${title}>${title}</h3>
    ${inMatchGroup ? nothing : matchLine(match)}
    <footer>
      <div class="clip-tags">
        ${clipTags(clip).map(([text, tone]) => html`<span class="chip ${tone}">${text}</span>`)}
      </div>
      ${clipDeleteButton(clip, COMPACT)}${favoriteButton(clip, COMPACT)}
    </footer>
  </article>`;
}

function matchLine(match: Match | undefined): TemplateResult {
  if (!match) return html`<p>${NO_MATCH}</p>`;
  return html`<p>${artImage("agent", match.agent)}${match.map} · ${match.date} · ${outcome(match)}</p>`;
}

function clipTags(clip: Clip): [text: string, tone: string][] {
  if (clip.kind === "reel") return [["キル集", "accent"]];
  const tags: [string, string][] = [];
  if (clip.clutch && !clip.roundNum) tags.push([`${clip.clutch} クラッチ`, "accent"]);
  if (clip.fk) tags.push(["FK", "win"]);
  if (clip.hs) tags.push([clip.hs > 1 ? `HS×${clip.hs}` : "HS", ""]);
  if (clip.kind === "medal") tags.push(["取り込み", ""]);
  return tags;
}

export function recordingGrid(matches: Match[]): TemplateResult {
  return html`<div class="clip-grid">${repeat(matches, (match) => match.id, recordingCard)}</div>`;
}

function recordingCard(match: Match): TemplateResult {
  const deletion =
    match.recordingDeletable && match.recordingId ? recordingDeletion(match.recordingId, match) : null;
  return html`<article class="clip-card recording-card">
    <a
      class="clip-thumb dark-island"
      href=${match.recording!}
      aria-label="${match.map} ${match.date} のまるごと録画を再生"
    >
      ${poster(match.poster, match.map)}<span class="clip-kind">試合録画</span>${playMark()}
      ${match.length ? html`<span class="clip-length">${duration(match.length)}</span>` : nothing}
    </a>
    <h3>${match.map} · ${scoreText(match.score)}</h3>
    <p>${match.agent} · ${match.date} · ${outcome(match)} · <span>${match.mode}</span></p>
    <footer>
      <a class="text-link" href=${matchLink(match.id)}>試合詳細${icon("chevron-right")}</a>
      ${deleteButton(deletion, COMPACT)}
    </footer>
  </article>`;
}
