import type { AuthStatus } from "../api/account";
import { AccountChanged, get } from "../api/http";
import { data, indexSnapshot } from "./data";
import { discardDesktopState, readDesktopState } from "./desktop";
import { page, watchEpoch } from "./page";
import { loadPreferences, resetPreferences, takeOverMedalFavorites } from "./preferences";
import {
  accountReset,
  firstLoadFinished,
  redraw,
  refreshRequested,
  scopeConflict,
  snapshotAccepted,
} from "./signals";

const RESET_DELAY_MS = 500;

let acceptedText: string | null = null;
interface RunningRefresh {
  epoch: number;
  again: boolean;
  /** Settled once this refresh, and the one more that was asked for meanwhile, are over. */
  done: Promise<void>;
}

let runningRefresh: RunningRefresh | null = null;

/** The application did not answer at all, as while it restarts. */
class OutOfReach extends Error {}

function reach(path: string): Promise<Response> {
  return get(path).catch((cause: unknown) => {
    throw new OutOfReach(`${path} に接続できませんでした`, { cause });
  });
}

async function readStatus(): Promise<AuthStatus> {
  const response = await reach("/api/auth/status");
  if (!response.ok) throw new Error(`ログインの状態を取得できませんでした（${response.status}）`);
  return response.json();
}

/** Kept as text, so that an unchanged snapshot is recognised without parsing it. */
async function readSnapshot(): Promise<string> {
  const response = await reach("/api/dashboard");
  if (response.status === 409) throw new AccountChanged();
  if (!response.ok) throw new Error(`試合データの取得に失敗しました（${response.status}）`);
  return response.text();
}

function adoptStatus(status: AuthStatus): void {
  if (JSON.stringify(status) === JSON.stringify(page.auth)) return;
  page.auth = status;
  redraw();
}

function acceptSnapshot(text: string): void {
  Object.assign(data, indexSnapshot(JSON.parse(text)));
  acceptedText = text;
  snapshotAccepted.emit();
  takeOverMedalFavorites();
}

export async function loadData(): Promise<void> {
  const sameAccount = watchEpoch();
  try {
    const status = await readStatus();
    if (!sameAccount()) return;
    adoptStatus(status);
    await loadPreferences();
    if (!sameAccount()) return;
    const text = await readSnapshot();
    if (!sameAccount()) return;
    acceptSnapshot(text);
  } catch (error) {
    if (!sameAccount()) return;
    if (error instanceof AccountChanged) {
      page.auth = null;
      setTimeout(() => sameAccount() && resetAccount(), RESET_DELAY_MS);
    } else {
      data.failed = true;
      redraw();
    }
    return;
  }
  Object.assign(data, { ready: true, failed: false });
  redraw();
  firstLoadFinished.emit();
}

async function refreshOnce(sameAccount: () => boolean): Promise<void> {
  try {
    const status = await readStatus();
    if (!sameAccount()) return;
    if (page.auth && page.auth.generation !== status.generation) throw new AccountChanged();
    adoptStatus(status);
    const text = await readSnapshot();
    if (!sameAccount() || text === acceptedText) return;
    acceptSnapshot(text);
    redraw();
  } catch (error) {
    if (!sameAccount()) return;
    if (error instanceof AccountChanged) resetAccount();
    // The desktop poll's silence tells the user of an application out of reach; the page goes on as it was.
    else if (error instanceof OutOfReach) console.warn("試合データの更新に失敗しました。", error);
    else console.error("試合データの更新に失敗しました。", error);
  }
}

/**
 * Requests made during a refresh are merged into one more, which each of them waits for: the caller goes on
 * with data read after it asked.
 */
export function refreshData(): Promise<void> {
  if (!data.ready || page.putAway) return Promise.resolve();
  if (runningRefresh?.epoch === page.epoch) {
    runningRefresh.again = true;
    return runningRefresh.done;
  }
  const refresh: RunningRefresh = { epoch: page.epoch, again: false, done: Promise.resolve() };
  runningRefresh = refresh;
  const sameAccount = watchEpoch();
  refresh.done = (async () => {
    await refreshOnce(sameAccount);
    if (runningRefresh === refresh) runningRefresh = null;
    if (refresh.again && sameAccount()) await refreshData();
  })();
  return refresh.done;
}

/** Callers check their epoch first and this raises it, so one account change makes one reset. */
function resetAccount(): void {
  if (page.putAway) return;
  page.auth = null;
  discardDesktopState();
  Object.assign(data, { ready: false, failed: false }, indexSnapshot({}));
  acceptedText = null;
  resetPreferences();
  accountReset.emit();
  redraw();
  void readDesktopState();
  void loadData();
}

refreshRequested.on(() => void refreshData());
scopeConflict.on(resetAccount);
