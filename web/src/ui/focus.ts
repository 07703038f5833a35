/** What makes two controls "the same" across a redraw, strongest first. */
const IDENTITIES = ["data-focus-key", "id", "href"];

/** The browser takes the focus from a control that is disabled while its request runs. */
let suspended: HTMLElement | null = null;

/**
 * A control that a redraw removed without a twin, such as a button whose action reloads the library: while
 * the focus rests on the fallback, on the same page, its twin gets the focus as soon as one is drawn.
 */
let orphan: { control: HTMLElement; fallback: HTMLElement; address: string } | null = null;

export function twinOf(control: Element, root: Element): HTMLElement | null {
  for (const attribute of IDENTITIES) {
    const value = control.getAttribute(attribute);
    const twin = value && root.querySelector<HTMLElement>(`[${attribute}="${CSS.escape(value)}"]`);
    if (twin) return twin;
  }
  return null;
}

/** Whether the orphan is still waiting; focuses its twin once there is one. */
function adoptOrphan(root: Element): boolean {
  const waiting = orphan;
  if (!waiting || document.activeElement !== waiting.fallback || location.href !== waiting.address) {
    orphan = null;
    return false;
  }
  const twin = twinOf(waiting.control, root);
  if (twin && !twin.matches(":disabled")) {
    orphan = null;
    twin.focus({ preventScroll: true });
  }
  return true;
}

/**
 * Runs `draw`; when that removes the focused control, focuses its twin, or else `fallback`. A twin that is
 * disabled for now gets the focus once it is enabled.
 */
export function keepingFocus(root: Element, fallback: string, draw: () => void): void {
  const active = document.activeElement as HTMLElement | null;
  const focused = active === document.body ? suspended : active;
  if (!focused || !root.contains(focused)) return draw();
  draw();
  if (adoptOrphan(root)) return;
  suspended = focused.isConnected && focused.matches(":disabled") ? focused : null;
  if (suspended || focused === document.activeElement) return;
  const twin = focused.isConnected ? focused : twinOf(focused, root);
  const heir = twin ?? root.querySelector<HTMLElement>(fallback);
  if (heir?.matches(":disabled")) suspended = heir;
  else heir?.focus({ preventScroll: true });
  if (!twin && heir) orphan = { control: focused, fallback: heir, address: location.href };
}

/**
 * The browser scrolls a region that takes the focus only until part of it is in the window, which leaves one
 * taller than the window shown from its middle, its start and its ring above the window's edge. Reached from
 * the keyboard, such a region is shown from its start; a click inside it leaves the window where the click was.
 */
export function showTallRegionsFromTheirStart(): void {
  document.addEventListener("focusin", ({ target }) => {
    if (!(target instanceof HTMLElement) || !target.matches('[role="region"]') || target.tabIndex < 0) return;
    // After the browser's own scroll, which follows the focus.
    requestAnimationFrame(() => {
      if (document.activeElement !== target || !target.matches(":focus-visible")) return;
      const covered = parseFloat(getComputedStyle(document.documentElement).scrollPaddingTop) || 0;
      if (target.getBoundingClientRect().height <= innerHeight - covered) return;
      target.scrollIntoView({ block: "start" });
    });
  });
}

/** Whether the control's ring, or its box where it draws none, lies whole in the window below what covers it. */
function wholeInWindow(control: Element): boolean {
  const style = getComputedStyle(control);
  const reach =
    style.outlineStyle === "none" ? 0 : parseFloat(style.outlineOffset) + parseFloat(style.outlineWidth);
  const covered = parseFloat(getComputedStyle(document.documentElement).scrollPaddingTop) || 0;
  const box = control.getBoundingClientRect();
  return (
    box.top - reach >= covered - 0.5 &&
    box.bottom + reach <= innerHeight + 0.5 &&
    box.left - reach >= -0.5 &&
    box.right + reach <= innerWidth + 0.5
  );
}

/**
 * The browser brings a control into the window only when it takes the focus: a note, or any content, drawn
 * above it later pushes it down, out of the window. One that was seen whole is brought back, by the least
 * scroll; one that the user scrolled away from stays where they left it.
 */
export function keepFocusedControlInSight(root: Element): void {
  let seen: Element | null = null;
  const note = () => {
    const focused = document.activeElement;
    seen = focused && focused !== document.body && wholeInWindow(focused) ? focused : null;
  };
  // One whole in the window as it takes the focus is seen at once: on a busy machine, content can be drawn
  // above it before the next frame. One that is not yet is looked at again after the browser's own scroll.
  document.addEventListener("focusin", () => {
    note();
    if (!seen) requestAnimationFrame(note);
  });
  document.addEventListener("focusout", () => (seen = null));
  addEventListener("scroll", note, { capture: true, passive: true });
  new ResizeObserver(() => {
    const focused = document.activeElement;
    if (focused && focused === seen && root.contains(focused) && !wholeInWindow(focused))
      focused.scrollIntoView({ block: "nearest", inline: "nearest" });
    note();
  }).observe(root);
}
