import type { CommunityAction } from "../api/community";
import { sendDesktopAction, type DesktopAction, type DesktopState } from "../api/desktop";
import { errorText, type Answer } from "../api/http";
import { desktop, forgetDesktopState, rereadDesktopState } from "./desktop";
import { watchEpoch } from "./page";
import { redraw, refreshRequested, sessionEnded } from "./signals";

const SESSION_ENDING_IDS = ["community_logout", "community_delete"];

export function isPending(id: string): boolean {
  return desktop.pending.has(id);
}

export function anyPending(prefix: string): boolean {
  return [...desktop.pending].some((id) => id.startsWith(prefix));
}

export function isCommunityBusy(): boolean {
  return anyPending("community_");
}

export function isSessionEnding(): boolean {
  return SESSION_ENDING_IDS.some(isPending);
}

/** Runs `work` with `id` marked pending, which disables its button; a second press is ignored. */
export async function whilePending(id: string, work: () => Promise<void>): Promise<void> {
  if (isPending(id)) return;
  desktop.pending.add(id);
  desktop.message = "";
  if (SESSION_ENDING_IDS.includes(id)) sessionEnded.emit();
  redraw();
  try {
    await work();
  } finally {
    desktop.pending.delete(id);
    redraw();
    refreshRequested.emit();
  }
}

type Apply<Data> = (state: DesktopState, answer: Answer<Data>) => void;

/** `apply` shows a success at once, without waiting for the next poll. */
export async function runAction<Data>(id: string, action: DesktopAction, apply?: Apply<Data>): Promise<void> {
  await whilePending(id, async () => {
    const sameAccount = watchEpoch();
    try {
      const answer = await sendDesktopAction<Data>(action);
      if (desktop.state && sameAccount()) apply?.(desktop.state, answer);
    } catch (error) {
      desktop.message = errorText(error);
    }
    // No state at all is better than one that shows rights the account may have lost.
    if (SESSION_ENDING_IDS.includes(id) && !(await rereadDesktopState()) && sameAccount())
      forgetDesktopState();
  });
  await rereadDesktopState();
}

export async function runCommunityAction<Data>(
  id: `community_${string}`,
  operation: CommunityAction,
  apply?: Apply<Data>,
): Promise<void> {
  if (!desktop.state) return;
  await runAction(
    id,
    { action: "community", generation: desktop.state.account.generation, operation },
    apply,
  );
}
