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
