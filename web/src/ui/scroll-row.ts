/**
 * For `@focusin` on a row that scrolls sideways and snaps to the start of its items. The browser scrolls a
 * control into view only when none of it shows, so a control cut by the row's edge would take the focus
 * half hidden. This scrolls the row, and only the row, to the nearest of its snap points that shows the
 * control whole, so that the snapping does not pull it back out of view.
 */
export function revealFocused(event: FocusEvent): void {
  const row = event.currentTarget as HTMLElement;
  const control = event.target as HTMLElement;
  const items = [...row.children] as HTMLElement[];
  const item = items.find((candidate) => candidate.contains(control));
  if (!item) return;
  const viewStart = row.getBoundingClientRect().left + row.clientLeft;
  const viewEnd = viewStart + row.clientWidth;
  const { left, right } = control.getBoundingClientRect();
  if (left >= viewStart && right <= viewEnd) return;
  // In the coordinates of `scrollLeft`.
  const startOf = (element: HTMLElement) => element.getBoundingClientRect().left - viewStart + row.scrollLeft;
  const least = right - viewEnd + row.scrollLeft;
  const target =
    left < viewStart
      ? startOf(item)
      : Math.min(startOf(item), ...items.map(startOf).filter((start) => start >= least));
  row.scrollTo({ left: target, behavior: "instant" });
}
