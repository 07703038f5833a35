import { html, nothing } from "lit-html";
import { sendCommunityAction } from "../api/desktop";
import type { Match } from "../state/data";
import { desktop } from "../state/desktop";
import type { TacticalSender } from "../tactical/api";
import { icon } from "../ui/icons";
import { isCurrentGeneration, isPlaying, mayReplay, verifiedAccount } from "./permissions";

/** Its content belongs to tactical-review.js, so no template may render into it. */
export const tacticalArea = () => html`<div id="tactical-area"></div>`;

export function mountTactical(match: Match | undefined): void {
  const root = document.getElementById("tactical-area");
  const account = verifiedAccount();
  if (!root || !match || !account) return unmountTactical();

  const { generation } = account;
  // The request picks its path by the operation.
  const send: TacticalSender = async (operation, _path, signal) =>
    (await sendCommunityAction(generation, operation, signal)).data;
  const recordingIdle = () => isCurrentGeneration(generation) && !isPlaying();
  const mayReview = () => {
    const now = desktop.state?.account;
    return recordingIdle() && Boolean(now?.review_enabled && now.age_confirmed);
  };
  window.kivraTactical?.mount(root, match, generation, send, mayReview, recordingIdle);
}

export function unmountTactical(): void {
  window.kivraTactical?.unmount();
  document.getElementById("tactical-area")?.replaceChildren();
}

export function replayButton(match: Match, round: number, sceneKind?: string) {
  if (!mayReplay(match)) return nothing;
  const open = () => void window.kivraTactical?.openRound(round, sceneKind);
  return html`<button type="button" class="button mini" @click=${open}>
    ${icon("target")}2Dリプレイで見る
  </button>`;
}
