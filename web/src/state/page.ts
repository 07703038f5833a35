import type { AuthStatus } from "../api/account";
import { parseRoute } from "../shell/route";

export const page = {
  route: parseRoute(""),
  auth: null as AuthStatus | null,
  /** Raised by every account change, so that an answer for a former account is never shown. */
  epoch: 0,
  /** The browser holds the page in its back-forward cache. */
  putAway: false,
};

/** Call before an `await`; the result tells afterwards whether the answer still belongs to this account. */
export function watchEpoch(): () => boolean {
  const epoch = page.epoch;
  return () => page.epoch === epoch;
}
