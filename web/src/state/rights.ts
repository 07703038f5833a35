import { isSessionEnding } from "./actions";
import { desktop } from "./desktop";
import { page } from "./page";

/** The two reads are polled apart; while they disagree, an account change is under way. */
export function isAccountSettled(): boolean {
  return page.auth !== null && page.auth.generation === desktop.state?.account.generation;
}

export function mayManageCommunity(): boolean {
  const account = desktop.state?.account;
  if (!account?.is_admin || page.putAway || !isAccountSettled() || isSessionEnding()) return false;
  return account.state === "online_verified" || account.state === "no_riot_ids";
}
