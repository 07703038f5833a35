import type { AccountView } from "../api/account";
import { isSessionEnding } from "../state/actions";
import type { Match } from "../state/data";
import { desktop } from "../state/desktop";
import { page } from "../state/page";
import { isAccountSettled } from "../state/rights";

/** The account, while the community service has confirmed it and no account change is under way. */
export function verifiedAccount(): AccountView | null {
  const account = desktop.state?.account;
  return account?.state === "online_verified" && isAccountSettled() ? account : null;
}

export function isCurrentGeneration(generation: number): boolean {
  return isAccountSettled() && page.auth?.generation === generation;
}

export function isPlaying(): boolean {
  const recorder = desktop.state?.recording;
  return Boolean(recorder?.game_running || recorder?.recording);
}

export function mayReplay(match: Match): boolean {
  return (
    !page.putAway && !isSessionEnding() && verifiedAccount() !== null && Boolean(match.roundList?.length)
  );
}

/** The account for which the AI review of this match is offered. */
export function reviewingAccount(match: Match): AccountView | null {
  const account = verifiedAccount();
  return account?.review_enabled && mayReplay(match) ? account : null;
}
