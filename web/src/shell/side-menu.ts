import { redraw } from "../state/signals";

/** The sidebar as a drawer, at narrow widths. */
export const sideMenu = { open: false };

/** The widths at which the sidebar is a drawer, as `shell.css` draws it. */
const DRAWER_WIDTHS = "(max-width: 850px)";

/** The open drawer, which holds the focus while the page under it is out of reach. */
export function openDrawer(): Element | null {
  return sideMenu.open && matchMedia(DRAWER_WIDTHS).matches ? document.querySelector(".sidebar") : null;
}

/**
 * A window widened past the drawer's widths shows the sidebar beside the page, and nothing stays dimmed. The
 * closed drawer and the menu button take each other's place as the window narrows or widens, and the browser
 * would drop the focus of the one that goes to the page: the other takes it, the sidebar by the current
 * screen's link.
 */
export function closeDrawerWhenWidened(): void {
  // The browser may drop the focus of a control that the new width hides before it tells of the change.
  let lastFocused: Element | null = null;
  document.addEventListener("focusin", ({ target }) => {
    lastFocused = target instanceof Element ? target : null;
  });
  matchMedia(DRAWER_WIDTHS).addEventListener("change", ({ matches: narrow }) => {
    const active = document.activeElement;
    const focused = active && active !== document.body ? active : lastFocused;
    if (narrow) {
      if (!sideMenu.open && focused?.closest(".sidebar")) focusOn(".menu-button");
      return;
    }
    if (sideMenu.open) {
      sideMenu.open = false;
      redraw();
    }
    if (focused?.matches(".menu-button")) focusOn(".side-nav [aria-current]");
  });
}

const focusOn = (selector: string) => document.querySelector<HTMLElement>(selector)?.focus();

function setOpen(open: boolean, focus: string): void {
  sideMenu.open = open;
  redraw();
  document.querySelector<HTMLElement>(focus)?.focus({ preventScroll: true });
}

export function toggleSideMenu(): void {
  if (sideMenu.open) closeSideMenu();
  else setOpen(true, ".side-nav [aria-current]");
}

export function closeSideMenu(focus = ".menu-button"): void {
  if (sideMenu.open) setOpen(false, focus);
}
