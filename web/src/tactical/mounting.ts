import type { TacticalReview } from "./api";
import { Workspace } from "./workspace";

let active: Workspace | undefined;

function unmount(): void {
  active?.close();
  active = undefined;
}

export const tacticalReview: TacticalReview = {
  mount(root, match, generation, send, mayReview, recordingIdle = mayReview) {
    const host = { match, generation, send, mayReview, recordingIdle };
    if (active?.host.match.id === match.id && active.host.generation === generation) {
      active.renew(host);
    } else {
      unmount();
      active = new Workspace(host);
    }
    // Moving the element would take the focus from its controls.
    if (active.element.parentNode !== root) root.replaceChildren(active.element);
  },
  unmount,
  openRound: async (round, sceneKind) => active?.openRound(round, sceneKind),
};
