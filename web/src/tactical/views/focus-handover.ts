/**
 * A button that starts a load is disabled while it runs, and is often taken away by what it loads, which
 * drops the focus to the page. Once the load is over, the focus goes to the first usable control that
 * `heirs` name, in their order: what the load brought, else the button again. A focus that the user has
 * put elsewhere meanwhile stays where it is.
 */
export async function focusAfterLoad(press: Event, load: Promise<unknown>, heirs: string[]): Promise<void> {
  const pressed = press.currentTarget as HTMLElement;
  const workspace = pressed.closest(".tactical-workspace");
  await load;
  const active = document.activeElement;
  const dropped = !active || active === document.body || active === pressed || !active.isConnected;
  if (!workspace || !dropped) return;
  const usable = (control: HTMLElement | null) =>
    control && !control.matches(":disabled") && control.checkVisibility() ? control : null;
  const heir = heirs.map((heir) => usable(workspace.querySelector<HTMLElement>(heir))).find(Boolean);
  heir?.focus();
}
