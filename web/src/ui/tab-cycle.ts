/** What Tab may stop at, before the checks of `tabStops`. */
const CANDIDATES = "a[href], button, input, select, textarea, summary, [tabindex]";

/** The controls that Tab reaches inside `container`, in the order of the document. */
function tabStops(container: Element): HTMLElement[] {
  return [...container.querySelectorAll<HTMLElement>(CANDIDATES)].filter(
    (control) =>
      control.tabIndex >= 0 &&
      !control.matches(":disabled") &&
      !control.closest("[inert]") &&
      control.checkVisibility({ visibilityProperty: true }) &&
      isGroupStop(control),
  );
}

/** Of a group of radio buttons, Tab reaches only the chosen one, or the first while none is. */
function isGroupStop(control: HTMLElement): boolean {
  if (!(control instanceof HTMLInputElement) || control.type !== "radio" || !control.name) return true;
  const group = [
    ...(control.form ?? document).querySelectorAll<HTMLInputElement>("input[type=radio]"),
  ].filter((radio) => radio.name === control.name);
  return control.checked || (!group.some((radio) => radio.checked) && group[0] === control);
}

const follows = (before: Node, after: Node) =>
  (before.compareDocumentPosition(after) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;

/**
 * Keeps Tab and Shift+Tab among the controls of whatever `container` names at the time, going round from its
 * last control to its first and back. On its own, the browser goes from a modal dialog's last control out to
 * the page itself, and from an open side menu on to the page under it, before coming round.
 */
export function keepTabWithin(container: () => Element | null): void {
  document.addEventListener("keydown", (event) => {
    if (event.key !== "Tab" || event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey)
      return;
    const within = container();
    if (!within) return;
    const active = document.activeElement;
    const inside = active !== null && active !== within && within.contains(active);
    const stops = tabStops(within);
    const backwards = event.shiftKey;
    // Where the browser's own step stays inside, it is the right one.
    if (inside && stops.some((stop) => (backwards ? follows(stop, active) : follows(active, stop)))) return;
    event.preventDefault();
    (backwards ? stops.at(-1) : stops[0])?.focus();
  });
}
