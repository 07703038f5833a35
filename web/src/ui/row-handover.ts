import { navigated } from "../state/signals";

/**
 * A row of a list whose own button takes the row away, or takes that button away. Its rows are known by their
 * `data-row-key`, since a list that is read again after the change draws all of them anew.
 */
export interface LeftRow {
  /** The panel around the list, which stays while the list is read again. */
  panel: string;
  /** The keys of the rows below it, nearest first. */
  below: string[];
}

/** Call when the press is confirmed, before the change that takes the row away. */
export function leftRow(control: Element, panel: string): LeftRow {
  const row = control.closest("li[data-row-key]")!;
  const rows = [...row.parentElement!.children];
  const below = rows.slice(rows.indexOf(row) + 1).map((next) => next.getAttribute("data-row-key") ?? "");
  return { panel, below };
}

let waiting: { row: LeftRow; settled: () => boolean } | null = null;

navigated.on(() => (waiting = null));

/**
 * Hands the focus on from `row` once `settled` says that the list shows what followed the change, now or
 * after a later redraw.
 */
export function handFocusOnOnce(row: LeftRow, settled: () => boolean): void {
  waiting = { row, settled };
  handFocusOnFromLeftRow();
}

/**
 * After each redraw. The redraw that took the row's button away left the focus on the page, and there it is
 * taken up, unless the user has put the focus elsewhere meanwhile: by the first button of the nearest row
 * below that still has one, else by the heading above the list.
 */
export function handFocusOnFromLeftRow(): void {
  if (!waiting?.settled()) return;
  const { panel: selector, below } = waiting.row;
  const panel = document.querySelector(selector);
  if (!panel) return;
  waiting = null;
  const active = document.activeElement;
  if (!active || active === document.body || active.id === "main") heirIn(panel, below)?.focus();
}

function heirIn(panel: Element, below: string[]): HTMLElement | null {
  for (const key of below) {
    const row = `.row-list > li[data-row-key="${CSS.escape(key)}"]`;
    const button = panel.querySelector<HTMLElement>(`${row} button:enabled`);
    if (button) return button;
  }
  const heading = panel.querySelector<HTMLElement>("h2");
  if (heading && !heading.hasAttribute("tabindex")) heading.tabIndex = -1;
  return heading;
}
