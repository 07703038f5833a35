import type { Theme, UiPrefs } from "../api/account";
import { AccountChanged, get, post } from "../api/http";
import { data } from "./data";
import { page, watchEpoch } from "./page";
import { favoritesChanged, redraw, scopeConflict } from "./signals";

function emptyPreferences() {
  return {
    favorite: new Set<string>(),
    /** Clips whose Medal favourite mark has been taken over once. */
    imported: new Set<string>(),
    /** An act's id, "all", or null while none is chosen. */
    season: null as string | null,
    seasonFollow: true,
    theme: "dark" as Theme,
    loaded: false,
  };
}

/** Kept by the application for each account; the browser's storage would leak them to the next one. */
export const preferences = emptyPreferences();

let lastSave = Promise.resolve(false);

export function hasAccountPreferences(): boolean {
  return page.auth?.state === "online_verified" || page.auth?.state === "offline_grace";
}

export function resetPreferences(): void {
  Object.assign(preferences, emptyPreferences());
}

function idSet(ids: string[] | undefined): Set<string> {
  return new Set(Array.isArray(ids) ? ids : []);
}

export async function loadPreferences(): Promise<void> {
  Object.assign(preferences, { loaded: false, favorite: new Set(), imported: new Set() });
  if (!page.auth || !hasAccountPreferences()) return;
  const sameAccount = watchEpoch();
  const response = await get(`/api/prefs?generation=${page.auth.generation}`).catch(() => null);
  if (response?.status === 409) throw new AccountChanged();
  const stored: Partial<UiPrefs> | null = response?.ok ? await response.json().catch(() => null) : null;
  if (!stored || !sameAccount()) return;
  preferences.favorite = idSet(stored.favorite);
  preferences.imported = idSet(stored.imported);
  if (typeof stored.season_id === "string") preferences.season = stored.season_id;
  preferences.seasonFollow = stored.season_follow !== false;
  preferences.theme = stored.theme === "light" ? "light" : "dark";
  preferences.loaded = true;
}

async function store(body: UiPrefs & { scope_generation: number }): Promise<boolean> {
  if (!preferences.loaded || page.auth?.generation !== body.scope_generation) return false;
  const sameAccount = watchEpoch();
  const response = await post("/api/prefs", body).catch(() => null);
  if (response?.status === 409) {
    if (sameAccount()) scopeConflict.emit();
  } else if (!response?.ok) {
    console.error("設定を保存できませんでした。");
  }
  return response?.ok ?? false;
}

/** Saves run one after another, so a later state never loses to an earlier one. */
export function savePreferences(): Promise<boolean> {
  // Before the load, a save would overwrite the stored sets with empty ones.
  if (!preferences.loaded || !page.auth) return Promise.resolve(false);
  const body = {
    favorite: [...preferences.favorite],
    imported: [...preferences.imported],
    season_id: preferences.season,
    season_follow: preferences.seasonFollow,
    theme: preferences.theme,
    scope_generation: page.auth.generation,
  };
  lastSave = lastSave.then(() => store(body));
  return lastSave;
}

export function toggleFavorite(clipId: string): void {
  if (!preferences.favorite.delete(clipId)) preferences.favorite.add(clipId);
  void savePreferences();
  favoritesChanged.emit();
  redraw();
}

/** Each mark is taken over only once, so a star that the user removes stays removed. */
export function takeOverMedalFavorites(): void {
  const marked = data.clips.filter((clip) => clip.favorite && !preferences.imported.has(clip.id));
  for (const { id } of marked) {
    preferences.favorite.add(id);
    preferences.imported.add(id);
  }
  if (marked.length > 0) void savePreferences();
}
