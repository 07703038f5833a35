import { html, nothing } from "lit-html";
import { PAGES } from "../shell/route";
import type { Screen } from "../shell/screen";
import { desktop } from "../state/desktop";
import { page } from "../state/page";
import { isAccountSettled, mayManageCommunity } from "../state/rights";
import { emptyState, loadingState, pageHeading } from "../ui/panels";
import { emailPanel, loadEmails } from "./email-panel";
import { invitePanel, loadInvites } from "./invite-panel";
import { admin, clearAdmin } from "./state";

function body() {
  if (page.putAway) return nothing;
  if (mayManageCommunity())
    return html`<div class="admin form-screen panel-columns">${invitePanel()} ${emailPanel()}</div>`;
  return isAccountSettled() || desktop.unavailable
    ? emptyState("管理を開くには、管理者としてログインし、サーバーに接続してください。", "shield")
    : loadingState("管理者権限を確認しています…");
}

export const adminScreen: Screen = {
  render: () => html`${pageHeading(PAGES.admin)} ${body()}`,
  // One request at a time: the redraw that follows the first list asks for the second.
  afterRender() {
    if (admin.invites.list.status === "idle") loadInvites();
    else if (admin.emails.list.status === "idle") loadEmails();
  },
  leave: clearAdmin,
};
