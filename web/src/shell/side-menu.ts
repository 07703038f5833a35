import { redraw } from "../state/signals";

/** The sidebar as a drawer, at narrow widths. */
export const sideMenu = { open: false };

/** The widths at which the sidebar is a drawer, as `shell.css` draws it. */
const DRAWER_WIDTHS = "(max-width: 850px)";

/** The open drawer, which holds the focus while the page under it is out of reach. */
export function openDrawer(): Element | null {
  return sideMenu.open && matchMedia(DRAWER_WIDTHS).matches ? document.querySelector(".sidebar") : null;
}

/** A window widened past the drawer's widths shows the sidebar beside the page, and nothing stays dimmed. */
export function closeDrawerWhenWidened(): void {
  matchMedia(DRAWER_WIDTHS).addEventListener("change", ({ matches }) => {
    if (matches || !sideMenu.open) return;
    sideMenu.open = false;
    redraw();
  });
}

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
