import { html, nothing } from "lit-html";
import { sideLabel } from "../format/match";
import { icon } from "../ui/icons";
import type { Mark, RecordingOptions } from "./api";
import { clockText } from "./clock-text";
import type { RecordingEntry } from "./recording-entry";
import { SEEK_BEFORE, type RecordingTimeline, type RoundMark } from "./recording-timeline";
import { isKill } from "./timeline";

export function savedClips({ clips = [] }: RecordingEntry, deleteClip: RecordingOptions["deleteClip"]) {
  if (!deleteClip) return nothing;
  const rows = clips.flatMap((clip, index) => {
    if (!clip.available || !clip.deletable || clip.hidden) return [];
    const label = `${clockText(clip.start ?? NaN)} · ${clip.kills ?? 0}キル`;
    return html`<li>
      ${label}
      <button type="button" aria-label="${label} を削除" @click=${() => deleteClip(index, label)}>
        削除
      </button>
    </li>`;
  });
  if (!rows.length) return nothing;
  return html`<details class="mp-clips">
    <summary>切り出し済みクリップ（${rows.length} 本）${icon("chevron-down")}</summary>
    <ul>
      ${rows}
    </ul>
  </details>`;
}

export function eventList(
  { rows, range }: RecordingTimeline,
  current: number,
  playFrom: (time: number) => void,
) {
  const eventRow = (event: Mark, index: number) =>
    html`<button
      type="button"
      class="mp-ev ${isKill(event) ? "kill" : "death"} ${index === current ? "now" : ""}"
      data-index=${index}
      @click=${() => playFrom(event.t - SEEK_BEFORE)}
    >
      <time>${clockText(event.t - range.start)}</time>
      <span>${isKill(event) ? "キル" : "デス"}</span>
      ${isKill(event) && event.hs ? html`<small>HS</small>` : nothing}
    </button>`;
  const roundRow = ({ round, combatStart }: RoundMark) =>
    html`<button type="button" class="mp-round" @click=${() => playFrom(combatStart)}>
      <b>R${round.n}</b> ${round.side ? sideLabel(round.side) : nothing}
      ${round.result === "win" ? html`<span class="win">勝ち</span>` : nothing}
      ${round.result === "lose" ? html`<span class="loss">負け</span>` : nothing}
    </button>`;
  return html`<ol class="mp-events" aria-label="キル・デスとラウンド">
    ${rows.map((row) => html`<li>${"event" in row ? eventRow(row.event, row.index) : roundRow(row)}</li>`)}
    ${rows.length ? nothing : html`<li class="mp-empty">キル・デスはまだ解析されていません。</li>`}
  </ol>`;
}

/**
 * Scrolls the list alone: `scrollIntoView` would also drag the video out of a narrow dialog. A list that has
 * the focus is the player's to scroll, and the row that they put it on stays where it is.
 */
export function revealCurrentEvent(root: Element): void {
  const list = root.querySelector(".mp-events");
  const row = list?.querySelector(".now")?.getBoundingClientRect();
  if (!list || !row || list.contains(document.activeElement)) return;
  const top = list.getBoundingClientRect().top + list.clientTop;
  list.scrollTop += Math.min(row.top - top, 0) + Math.max(row.bottom - top - list.clientHeight, 0);
}
