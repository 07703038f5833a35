import { redraw } from "../state/signals";

/** The sidebar as a drawer, at narrow widths. */
export const sideMenu = { open: false };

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
