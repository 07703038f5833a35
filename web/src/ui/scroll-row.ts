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

/**
 * For `@keydown` on a row that scrolls sideways, whose children are its items. The arrow keys would scroll the
 * row under a focus that stays put: they move the focus instead, to the same control of the item before or
 * after, and the row follows it. Tab still reaches every control.
 */
export function stepAcrossRow(event: KeyboardEvent): void {
  const step = { ArrowLeft: -1, ArrowRight: 1 }[event.key];
  if (!step || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
  const row = event.currentTarget as HTMLElement;
  const items = [...row.children];
  const item = items.find((child) => child.contains(event.target as Node));
  if (!item) return;
  event.preventDefault();
  const controlsOf = (element: Element) => [...element.querySelectorAll<HTMLElement>(CONTROLS)];
  const index = controlsOf(item).indexOf(event.target as HTMLElement);
  const neighbour = items[items.indexOf(item) + step];
  if (!neighbour || index < 0) return;
  const controls = controlsOf(neighbour);
  (controls[index] ?? controls.at(-1))?.focus();
}

const CONTROLS = "a[href], button:not(:disabled), input:not(:disabled), select:not(:disabled), [tabindex]";
