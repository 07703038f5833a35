/**
 * A button that starts a load is often taken away by what it loads, which drops the focus to the page. Once
 * the load is over, the focus goes to the first usable control that `heirs` name, in their order: what the
 * load brought, else the button again. A focus that the user has put elsewhere meanwhile stays where it is.
 */
export async function focusAfterLoad(press: Event, load: Promise<unknown>, heirs: string[]): Promise<void> {
  const pressed = press.currentTarget as HTMLElement;
  const workspace = pressed.closest(".tactical-workspace");
  await load;
  if (workspace) handFocusOn(pressed, workspace, heirs);
}

/** As `focusAfterLoad`, for a control outside the workspace; `options` as for `focus`. */
export function handFocusOn(
  pressed: Element | null,
  workspace: Element,
  heirs: string[],
  options?: FocusOptions,
): void {
  const active = document.activeElement;
  const dropped = !active || active === document.body || active === pressed || !active.isConnected;
  if (!dropped) return;
  // A control that is busy keeps its place in the tab order but takes no focus that is handed on.
  const usable = (control: HTMLElement | null) =>
    control && !control.matches(':disabled, [aria-disabled="true"]') && control.checkVisibility()
      ? control
      : null;
  const heir = heirs.map((heir) => usable(workspace.querySelector<HTMLElement>(heir))).find(Boolean);
  heir?.focus(options);
}
