import { expect } from "@playwright/test";
import type { Dashboard } from "./dashboard";
import type { Stage } from "./stage";

export const accountPanel = (dashboard: Dashboard) =>
  dashboard.main.locator("section", { hasText: "Kivra アカウント" });

/** Signs in from the settings as user-1, who picks the account on the service's login page. */
export async function signIn(dashboard: Dashboard, stage: Stage): Promise<void> {
  const account = accountPanel(dashboard);
  await dashboard.button("Google でログイン", account).click();
  await expect(account).toContainText("ブラウザーでのログインを待っています。");
  await expect(dashboard.button("やめる", account)).toBeVisible();
  await stage.command("visit-login");
  await expect(account).toContainText("ログイン済み");
}

/** Opens the page signed in, once the service's history is the library's. */
export async function openSignedIn(dashboard: Dashboard, stage: Stage): Promise<void> {
  await dashboard.open("#settings");
  await signIn(dashboard, stage);
  await expect(dashboard.page.locator("#side-status")).toHaveText(
    new RegExp(`^試合 ${stage.setting.history.length} 件`),
  );
}

/** Registers a Riot ID through the search, the consent and the confirmation. */
export async function register(dashboard: Dashboard, riotId: string): Promise<void> {
  const { page } = dashboard;
  const panel = dashboard.main.locator("section", { has: page.getByRole("heading", { name: "Riot ID" }) });
  await dashboard.field("riot_id").fill(riotId);
  await dashboard.button("検索", panel).click();
  const candidate = panel.getByRole("status").filter({ hasText: "登録する Riot ID" });
  await expect(candidate).toContainText(riotId);
  const confirm = dashboard.button("登録", candidate);
  await expect(confirm).toBeDisabled();
  await candidate.getByRole("checkbox").check();
  await confirm.press("Enter");
  await expect(candidate).toBeHidden();
  await expect(dashboard.field("riot_id")).toHaveValue("");
  // The new row takes the focus from the button that went with the candidate.
  const row = panel.getByRole("listitem").filter({ hasText: riotId });
  await expect(row.getByRole("button").first()).toBeFocused();
}
