// Small templates for one match, shared by the lists and the match detail.
import { html, nothing, type TemplateResult } from "lit-html";
import { clipsOfMatch } from "../clips/clip-rules";
import { playClip } from "../clips/playback-dialog";
import { outcomeClass, outcomeText, scoreText } from "../format/match";
import { MISSING, parClass, signed } from "../format/numbers";
import { data, type Match } from "../state/data";
import { artImage, rankCrest } from "../ui/art";
import { icon } from "../ui/icons";
import { twoLines } from "./figures";

export function clipCount(match: Match): number {
  return data.clipsByMatch.get(match.id)?.length ?? 0;
}

export function videoLabel(match: Match): string {
  if (match.recording) return "録画あり";
  if (clipCount(match) > 0) return "クリップのみ";
  return match.stored ? "成績のみ" : "映像なし";
}

export function resultBlock(match: Match): TemplateResult {
  return twoLines(scoreText(match.score), outcomeText(match), `match-result ${outcomeClass(match)}`);
}

export function agentName(agent: string, extra?: unknown): TemplateResult {
  return html`<span class="named" title=${agent}
    >${artImage("agent", agent)}<span>${agent || "不明"}</span>${extra}</span
  >`;
}

export function crestOrName(rank: string | null | undefined): unknown {
  const crest = rankCrest(rank);
  return crest === nothing ? (rank ?? MISSING) : crest;
}

export function rankName(rank: string): TemplateResult {
  return html`<span class="named">${rankCrest(rank)}${rank}</span>`;
}

/** Rank points are filed under the game's match id, which a recording summary keeps apart from its own. */
export function rankPointOf(match: Match) {
  return data.rankPointByMatch.get(match.matchId ?? match.id);
}

export function rrChange(match: Match): unknown {
  const point = rankPointOf(match);
  if (point?.change == null) return MISSING;
  const protection = point.protected ? html` <small class="muted" title="降格保護">保護</small>` : nothing;
  return html`<span class=${parClass(point.change)}>${signed(point.change)}</span>${protection}`;
}

export function mvpBadge({ matchPlace, teamPlace }: Match) {
  if (matchPlace === 1) return html`<span class="chip match-mvp">試合 MVP</span>`;
  return teamPlace === 1 ? html`<span class="chip accent">チーム MVP</span>` : nothing;
}

export function playMatchClips(match: Match): (click: Event) => void {
  const queue = () => clipsOfMatch(match.id);
  return (click) => {
    const [first] = queue();
    if (first) playClip(first, queue, click);
  };
}

export function recordingButton({ recording }: Match, className = "") {
  return recording
    ? html`<a class="button ${className}" href=${recording}>${icon("film")}まるごと録画</a>`
    : nothing;
}

/** Opens the recording or, without one, the clips. */
export function playControl(match: Match, { withText = false } = {}) {
  const className = withText ? "button mini" : "icon-button play-control";
  const content = (text: string) => html`${icon("play")}${withText ? text : nothing}`;
  if (match.recording) {
    return html`<a class=${className} href=${match.recording} aria-label="${match.map}のまるごと録画を再生"
      >${content("録画を再生")}</a
    >`;
  }
  if (clipCount(match) === 0) return nothing;
  return html`<button
    type="button"
    class=${className}
    aria-label="${match.map}のクリップを再生"
    @click=${playMatchClips(match)}
  >
    ${content("クリップを再生")}
  </button>`;
}
