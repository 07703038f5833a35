import type { AllowedEmail, CommunityAction, Invite } from "../api/community";
import { sendCommunityAction } from "../api/desktop";
import { errorText, type Answer } from "../api/http";
import { anyPending, whilePending } from "../state/actions";
import { desktop, forgetDesktopState, rereadDesktopState } from "../state/desktop";
import { page, watchEpoch } from "../state/page";
import { mayManageCommunity } from "../state/rights";
import { desktopChanged, sessionEnded } from "../state/signals";

export type List<Row> =
  | { status: "idle" | "loading" }
  | { status: "failed"; error: string }
  | { status: "loaded"; rows: Row[]; truncated: boolean };

export interface Section<Row> {
  list: List<Row>;
  actionError: string;
}

function emptySection<Row>(): Section<Row> {
  return { list: { status: "idle" }, actionError: "" };
}

function freshState() {
  return {
    invites: { ...emptySection<Invite>(), code: "", copyMessage: "", seats: "1", days: "7", memo: "" },
    emails: { ...emptySection<AllowedEmail>(), savedMessage: "", address: "", memo: "" },
  };
}

/** An issued invite code exists nowhere else, and must not outlive the screen or the right to see it. */
export let admin = freshState();

export function clearAdmin(): void {
  admin = freshState();
}

sessionEnded.on(clearAdmin);
desktopChanged.on(() => mayManageCommunity() || clearAdmin());

export function isAdminBusy(): boolean {
  return anyPending("community_admin_");
}

function isAdminShown(): boolean {
  return page.route.page === "admin" && mayManageCommunity();
}

export function canAct(): boolean {
  return isAdminShown() && !isAdminBusy();
}

/** Call before an `await`; the result tells afterwards whether this is still the same visit to the screen. */
export function watchVisit(): () => boolean {
  const visit = admin;
  return () => admin === visit && isAdminShown();
}

type AdminActionId = `community_admin_${string}`;

interface Outcome<Data> {
  /** Throws when the answer lacks what it should carry. */
  accept(answer: Answer<Data>): void;
  fail(error: string): void;
}

function send<Data>(id: AdminActionId, operation: CommunityAction, outcome: Outcome<Data>): Promise<void> {
  const generation = desktop.state!.account.generation;
  const sameVisit = watchVisit();
  const sameAccount = watchEpoch();
  return whilePending(id, async () => {
    const [sent] = await Promise.allSettled([sendCommunityAction<Data>(generation, operation)]);
    // A refusal may mean that the right is gone; when that cannot be checked, assume so.
    const rightsKnown = await rereadDesktopState();
    if (!sameVisit() || !sameAccount()) return;
    if (sent.status === "rejected")
      return rightsKnown ? outcome.fail(errorText(sent.reason)) : forgetDesktopState();
    try {
      outcome.accept(sent.value);
    } catch (error) {
      outcome.fail(errorText(error));
    }
  });
}

export async function loadList<Row>(
  section: Section<Row>,
  source: { id: AdminActionId; operation: CommunityAction; member: string; malformed: string },
): Promise<void> {
  if (!canAct()) return;
  section.list = { status: "loading" };
  section.actionError = "";
  await send<Record<string, unknown>>(source.id, source.operation, {
    accept({ data }) {
      const rows = data?.[source.member];
      if (!Array.isArray(rows)) throw new Error(source.malformed);
      section.list = { status: "loaded", rows, truncated: data?.truncated === true };
    },
    fail: (error) => (section.list = { status: "failed", error }),
  });
}

/** A success leaves the list idle, so that the screen reads it again, and yields true. */
export async function changeList<Data>(
  section: Section<unknown>,
  id: AdminActionId,
  operation: CommunityAction,
  accept?: (answer: Answer<Data>) => void,
): Promise<boolean> {
  if (!canAct()) return false;
  section.actionError = "";
  let changed = false;
  await send<Data>(id, operation, {
    accept(answer) {
      section.list = { status: "idle" };
      accept?.(answer);
      changed = true;
    },
    fail: (error) => (section.actionError = error),
  });
  return changed;
}
