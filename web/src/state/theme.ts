import type { Theme } from "../api/account";
import { isPending, runAction, whilePending } from "./actions";
import { desktop } from "./desktop";
import { page } from "./page";
import { hasAccountPreferences, preferences, savePreferences } from "./preferences";
import { redraw } from "./signals";

export function themeInForce(): Theme {
  if (hasAccountPreferences()) return preferences.theme;
  return page.auth && desktop.state?.guest_theme === "light" ? "light" : "dark";
}

export function canChangeTheme(): boolean {
  if (!page.auth || isPending("set_guest_theme") || isPending("set_account_theme")) return false;
  return preferences.loaded || !hasAccountPreferences();
}

async function changeAccountTheme(theme: Theme): Promise<void> {
  const former = preferences.theme;
  const generation = page.auth?.generation;
  preferences.theme = theme;
  redraw();
  if ((await savePreferences()) || !preferences.loaded || page.auth?.generation !== generation) return;
  preferences.theme = former;
  desktop.message = "画面の色を保存できませんでした。";
}

export async function changeTheme(theme: Theme): Promise<void> {
  if (!canChangeTheme()) return;
  if (hasAccountPreferences()) return whilePending("set_account_theme", () => changeAccountTheme(theme));
  return runAction(
    "set_guest_theme",
    { action: "set_guest_theme", theme },
    (state) => (state.guest_theme = theme),
  );
}
