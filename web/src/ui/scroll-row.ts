/**
 * For `@focusin` on a row that scrolls sideways. The browser leaves a control that the row's edge cuts as it
 * is when it takes the focus, mostly hidden: this scrolls the row, and only the row, until the control shows
 * whole.
 */
export function revealFocused(event: FocusEvent): void {
  const row = event.currentTarget as HTMLElement;
  const viewStart = row.getBoundingClientRect().left + row.clientLeft;
  const viewEnd = viewStart + row.clientWidth;
  const { left, right } = (event.target as HTMLElement).getBoundingClientRect();
  const shift = left < viewStart ? left - viewStart : Math.max(0, right - viewEnd);
  if (shift !== 0) row.scrollBy({ left: shift, behavior: "instant" });
}
