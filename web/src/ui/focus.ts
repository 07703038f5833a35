/** What makes two controls "the same" across a redraw, strongest first. */
const IDENTITIES = ["data-focus-key", "id", "href"];

function twinOf(control: Element, root: Element): HTMLElement | null {
  for (const attribute of IDENTITIES) {
    const value = control.getAttribute(attribute);
    const twin = value && root.querySelector<HTMLElement>(`[${attribute}="${CSS.escape(value)}"]`);
    if (twin) return twin;
  }
  return null;
}

/** Runs `draw`; when that removes the focused control, focuses its twin, or else `fallback`. */
export function keepingFocus(root: Element, fallback: string, draw: () => void): void {
  const focused = document.activeElement;
  const inside = focused !== null && root.contains(focused);
  draw();
  if (!inside || focused.isConnected) return;
  (twinOf(focused, root) ?? root.querySelector<HTMLElement>(fallback))?.focus({ preventScroll: true });
}
