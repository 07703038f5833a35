/** What makes two controls "the same" across a redraw, strongest first. */
const IDENTITIES = ["data-focus-key", "id", "href"];

/** The browser takes the focus from a control that is disabled while its request runs. */
let suspended: HTMLElement | null = null;

export function twinOf(control: Element, root: Element): HTMLElement | null {
  for (const attribute of IDENTITIES) {
    const value = control.getAttribute(attribute);
    const twin = value && root.querySelector<HTMLElement>(`[${attribute}="${CSS.escape(value)}"]`);
    if (twin) return twin;
  }
  return null;
}

/** Runs `draw`; when that removes the focused control, focuses its twin, or else `fallback`. */
export function keepingFocus(root: Element, fallback: string, draw: () => void): void {
  const active = document.activeElement as HTMLElement | null;
  const focused = active === document.body ? suspended : active;
  if (!focused || !root.contains(focused)) return draw();
  draw();
  suspended = focused.isConnected && focused.matches(":disabled") ? focused : null;
  if (suspended || focused === document.activeElement) return;
  const heir = focused.isConnected
    ? focused
    : (twinOf(focused, root) ?? root.querySelector<HTMLElement>(fallback));
  heir?.focus({ preventScroll: true });
}
