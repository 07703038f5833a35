import { html, nothing, type TemplateResult } from "lit-html";
import { keyed } from "lit-html/directives/keyed.js";
import { clipGrid } from "../clips/clip-card";
import { clipsOfMatch } from "../clips/clip-rules";
import { ANOTHER_REEL_RUNNING, REEL_STATUS_EVENT } from "../player/api";
import type { Clip, Match } from "../state/data";
import { redraw } from "../state/signals";
import { recordingButton } from "../stats/match-parts";
import { icon } from "../ui/icons";
import { emptyState, panel } from "../ui/panels";
import { noDataPanel, STORED_ONLY } from "./no-data";
import { scoreboard } from "./scoreboard";

/** The recording whose reel was asked for while another one's was being made. */
let refusedFor: string | null = null;

window.addEventListener(REEL_STATUS_EVENT, () => {
  if (!window.quorvinePlayer.reelJob()?.making) refusedFor = null;
  redraw();
});

function makeReel(recordingId: string): void {
  const job = window.quorvinePlayer.reelJob();
  if (job?.making) {
    // Only the button of the reel being made is busy; another match's is pressed and refused in words.
    if (job.matchId !== recordingId) refusedFor = recordingId;
    return redraw();
  }
  // A failure shows in the job's status line.
  window.quorvinePlayer.createKillreel(recordingId).catch(() => {});
}

/** A killreel is joined from the clips that were cut from the recording. */
function reelControls({ recordingId }: Match, clips: Clip[]) {
  if (!recordingId || !clips.some((clip) => clip.kind === "auto")) return nothing;
  const job = window.quorvinePlayer.reelJob();
  const status =
    job?.matchId === recordingId ? job.msg : refusedFor === recordingId ? ANOTHER_REEL_RUNNING : "";
  return html`<button
      type="button"
      class="button"
      aria-disabled=${job?.making && job.matchId === recordingId ? "true" : nothing}
      @click=${() => makeReel(recordingId)}
    >
      ${clips.some((clip) => clip.kind === "reel") ? "キル集を作り直す" : "キル集を作る"}
    </button>
    <span class="hint" role="status">${status}</span>`;
}

function recordingPanel(match: Match, clips: Clip[]) {
  if (!match.recording) return nothing;
  return panel(
    { title: "試合録画" },
    html`<div class="toolbar">
      ${recordingButton(match, "primary")}
      <a class="button" href=${match.recording} data-kills-only>${icon("target")}キルだけ再生</a>
      ${reelControls(match, clips)}
    </div>`,
  );
}

function clipsPanel(match: Match, clips: Clip[]): TemplateResult {
  const list = html`<div class="match-clips" role="region" tabindex="0" aria-label="この試合のクリップ一覧">
    ${clipGrid(clips, () => clipsOfMatch(match.id))}
  </div>`;
  return panel(
    {
      title: html`この試合のクリップ <span class="muted">${clips.length}本</span>`,
      className: "match-clips-panel",
    },
    // Keyed, so that another match's list starts at its top.
    clips.length > 0 ? keyed(match.id, list) : emptyState("この試合のクリップはありません。"),
  );
}

export function summaryTab(match: Match): TemplateResult {
  const clips = clipsOfMatch(match.id);
  const sideBySide = !match.stored && match.board?.length && (match.recording || clips.length > 0);
  return html`<div class="stack ${sideBySide ? "board-and-media" : ""}">
    <div class="match-media-column">${recordingPanel(match, clips)}${clipsPanel(match, clips)}</div>
    ${match.stored ? noDataPanel(`この試合は詳細なし（録画・試合データがなく、${STORED_ONLY}）。`) : scoreboard(match)}
  </div>`;
}
