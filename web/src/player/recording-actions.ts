import { html, nothing } from "lit-html";
import { icon } from "../ui/icons";
import { clockText } from "./clock-text";
import { keyHints } from "./key-hints";
import type { RecordingEntry } from "./recording-entry";

export interface MatchActions {
  entry: RecordingEntry;
  hasKills: boolean;
  /** Where kills-only playback stands; null while it is off. */
  killsOnlyStatus: string | null;
  reelStatus: string;
  makingReel: boolean;
  toggleKillsOnly(): void;
  showReel(): void;
  makeReel(): void;
}

export function reelActions(back: () => void) {
  return html`<div class="recording-actions">
    <button type="button" class="button" data-recording="back" @click=${back}>
      ${icon("chevron-left")}試合全体に戻る
    </button>
  </div>`;
}

export function matchActions(actions: MatchActions) {
  const { range } = actions.entry;
  const killsOnly = actions.killsOnlyStatus !== null;
  return html`<div class="recording-actions">
    <button
      type="button"
      class="button primary"
      data-recording="kills"
      aria-pressed=${killsOnly}
      ?disabled=${!actions.hasKills}
      @click=${actions.toggleKillsOnly}
    >
      ${killsOnly ? "キルだけ再生をやめる" : html`${icon("play")}キルだけ再生`}
    </button>
    <p class="mp-hl-status" ?hidden=${!killsOnly}>${actions.killsOnlyStatus}</p>
    ${reelControls(actions)}
    ${range ? html`<p class="mp-range" title="元の動画内の時刻">録画範囲 ${clockText(range[0])} ～ ${clockText(range[1])}</p>` : nothing}
    ${keyHints([["F"], "全画面"])}
  </div>`;
}

function reelControls({ entry, reelStatus, makingReel, showReel, makeReel }: MatchActions) {
  const canMake = entry.clips?.some((clip) => clip.available !== false);
  if (!entry.has_killreel && !canMake) return nothing;
  const play = html`<button type="button" class="button" data-recording="reel" @click=${showReel}>
    キル集を再生
  </button>`;
  const make = html`<button
    type="button"
    class="button"
    data-recording="make"
    aria-disabled=${makingReel ? "true" : nothing}
    @click=${makeReel}
  >
    ${entry.has_killreel ? "作り直す" : "キル集を作る"}
  </button>`;
  return html`<div class="mp-reel">
    ${entry.has_killreel ? play : nothing} ${canMake ? make : nothing}
    <p class="mp-reel-status" role="status">${reelStatus || nothing}</p>
  </div>`;
}
