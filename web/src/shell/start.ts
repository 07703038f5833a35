import { page } from "../state/page";
import { startPolling } from "../state/polling";
import {
  firstLoadFinished,
  navigated,
  recordingRequested,
  redrawRequested,
  sessionEnded,
} from "../state/signals";
import { refuseBusyPresses } from "../ui/busy";
import { isPlainClick } from "../ui/controls";
import { dismissQuestions } from "../ui/dialogs";
import { keepTabWithin } from "../ui/tab-cycle";
import { closeDropdownOnOutsideClick, dismissDropdown } from "../ui/dropdown";
import { keepFocusedControlInSight, showTallRegionsFromTheirStart } from "../ui/focus";
import { focusMain } from "./frame";
import { Renderer, type Screens } from "./render";
import { modernHash, parseRecordingLink, parseRoute } from "./route";
import { closeDrawerWhenWidened, closeSideMenu, openDrawer, sideMenu } from "./side-menu";

const OBSOLETE_STORAGE_KEYS = ["quorvine-favorites", "quorvine-season"];

function removeObsoleteStorage(): void {
  try {
    for (const key of OBSOLETE_STORAGE_KEYS) localStorage.removeItem(key);
  } catch {
    // A storage that cannot be used holds nothing to remove.
  }
}

function navigate(renderer: Renderer): void {
  const hash = modernHash(location.hash);
  if (hash !== location.hash) history.replaceState(null, "", hash);
  page.route = parseRoute(hash);
  sideMenu.open = false;
  dismissQuestions();
  navigated.emit();
  renderer.draw();
  // A tab that switches the screen's view stays where the player goes on from, as the tabs of a tablist do.
  const tab = document.activeElement?.closest<HTMLElement>('.tabs a[aria-current="page"]');
  if (tab) return tab.scrollIntoView({ block: "nearest" });
  scrollTo(0, 0);
  if (!renderer.land()) focusMain();
}

function handleLinkClick(event: MouseEvent): void {
  const link = (event.target as Element).closest<HTMLElement>("a[href]");
  const href = link?.getAttribute("href");
  if (!link || !href) return;
  const recording = parseRecordingLink(href, location.origin);
  if (recording && isPlainClick(event)) {
    event.preventDefault();
    recordingRequested.emit({ ...recording, killsOnly: link.hasAttribute("data-kills-only"), opener: link });
  } else if (href === location.hash) {
    // No navigation follows that would close the menu.
    closeSideMenu("#main");
  }
}

function handleEscape(event: KeyboardEvent): void {
  if (event.key === "Escape" && !dismissDropdown()) closeSideMenu();
}

/**
 * The dialog that holds the focus: the one that has it, else the last opened, which the page's order of
 * dialogs puts last. Without one, the open side menu.
 */
function topmostModal(): Element | null {
  const modals = [...document.querySelectorAll("dialog:modal")];
  return modals.find((modal) => modal.contains(document.activeElement)) ?? modals.at(-1) ?? openDrawer();
}

/** A page opened on a recording link plays that recording once the library is known. */
function deferOpeningRecording(): void {
  let recording = parseRecordingLink(location.href, location.origin);
  if (recording) history.replaceState(null, "", `/${location.hash || "#stats"}`);
  firstLoadFinished.on(() => {
    if (recording) recordingRequested.emit({ ...recording, killsOnly: false });
    recording = null;
  });
}

export function startDashboard(screens: Screens): void {
  const renderer = new Renderer(document.getElementById("app")!, screens);
  removeObsoleteStorage();
  redrawRequested.on(() => renderer.draw());
  firstLoadFinished.on(() => renderer.land());
  sessionEnded.on(dismissQuestions);
  refuseBusyPresses();
  document.addEventListener("click", handleLinkClick);
  document.addEventListener("click", closeDropdownOnOutsideClick);
  document.addEventListener("keydown", handleEscape);
  keepTabWithin(topmostModal);
  closeDrawerWhenWidened();
  showTallRegionsFromTheirStart();
  keepFocusedControlInSight(document.getElementById("app")!);
  window.addEventListener("hashchange", () => navigate(renderer));
  deferOpeningRecording();
  navigate(renderer);
  startPolling();
}
