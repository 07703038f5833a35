import { html, type TemplateResult } from "lit-html";
import { isPending, runAction, runCommunityAction } from "../state/actions";
import { busyState } from "../ui/busy";

/** The actions that need no input, by their id. */
const ACTIONS = {
  choose_save_dir: () => runAction("choose_save_dir", { action: "choose_save_dir" }),
  open_save_dir: () => runAction("open_save_dir", { action: "open_save_dir" }),
  check_update: () => runAction("check_update", { action: "check_update" }),
  install_update: () => runAction("install_update", { action: "install_update" }),
  login: () => runAction("login", { action: "login", switch: false }),
  cancel_login: () => runAction("cancel_login", { action: "cancel_login" }),
  community_logout: () => runCommunityAction("community_logout", { type: "logout" }),
  community_retry: () => runCommunityAction("community_retry", { type: "retry_online" }),
  community_confirm_age: () => runCommunityAction("community_confirm_age", { type: "confirm_age" }),
};

export type ActionId = keyof typeof ACTIONS;

/**
 * A button whose action replaces it by another shares a `focusKey` with that one, which then takes the
 * focus over. One that may not be pressed now keeps its place in the tab order, and the focus while it runs.
 */
export function actionButton(
  id: ActionId,
  label: string,
  { primary = false, disabled = false, focusKey = id as string } = {},
): TemplateResult {
  return html`<button
    type="button"
    class="button ${primary ? "primary" : ""}"
    data-focus-key=${focusKey}
    aria-disabled=${busyState(disabled || isPending(id))}
    @click=${ACTIONS[id]}
  >
    ${label}
  </button>`;
}
