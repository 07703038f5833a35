import { nothing } from "lit-html";

/**
 * For a control that is busy with its own work, or has nothing to do for now. `disabled` would drop the focus
 * onto the page; `aria-disabled` keeps it, and `refuseBusyPresses` refuses the press. Stateless, so that the
 * tactical workspace, a bundle of its own on the same page, marks its buttons with it too.
 */
export const busyState = (busy: boolean) => (busy ? "true" : nothing);

/**
 * Stops a press on a control marked `aria-disabled` before any handler of its own hears of it, and with it the
 * form that it would send or the box that it would tick.
 */
export function refuseBusyPresses(): void {
  const refuse = (event: Event) => {
    if (!(event.target instanceof Element) || !event.target.closest('[aria-disabled="true"]')) return;
    event.preventDefault();
    event.stopImmediatePropagation();
  };
  document.addEventListener("click", refuse, { capture: true });
}
