import { DATA_CHANGED_EVENT } from "../player/api";
import { data } from "./data";
import { discardDesktopState, readDesktopState } from "./desktop";
import { loadData, refreshData } from "./loading";
import { page } from "./page";
import { redraw } from "./signals";

const DESKTOP_POLL_MS = 1000;
const DATA_POLL_MS = 15_000;

function whileVisible(poll: () => Promise<unknown>): () => void {
  return () => {
    if (!document.hidden) void poll();
  };
}

/** A page in the browser's back-forward cache must hold nothing that the account's rights gave it. */
function putAway(): void {
  page.putAway = true;
  discardDesktopState();
  redraw();
}

function bringBack(event: PageTransitionEvent): void {
  if (!event.persisted) return;
  page.putAway = false;
  redraw();
  void readDesktopState();
  void (data.ready ? refreshData() : loadData());
}

export function startPolling(): void {
  void loadData();
  void readDesktopState();
  setInterval(whileVisible(readDesktopState), DESKTOP_POLL_MS);
  setInterval(whileVisible(refreshData), DATA_POLL_MS);
  document.addEventListener("visibilitychange", whileVisible(refreshData));
  window.addEventListener(DATA_CHANGED_EVENT, () => void refreshData());
  window.addEventListener("pagehide", putAway);
  window.addEventListener("pageshow", bringBack);
}
