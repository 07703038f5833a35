import { expect, test, vi } from "vitest";
import { freshPage, heldAnswer, refusal, sampleStatus, until } from "./fake-server";

const SAVE = "POST /api/prefs";

test.each([
  ["signed out", "GET /api/auth/status", sampleStatus({ state: "logged_out" })],
  ["after a failed read", "GET /api/prefs", refusal(500)],
])("%s, a star shows but nothing is saved", async (_, route, answer) => {
  const { server, loadData, toggleFavorite, savePreferences, preferences } = await freshPage();
  server.answers[route] = answer;
  await loadData();
  toggleFavorite("a");
  expect(preferences.favorite).toContain("a");
  expect(await savePreferences()).toBe(false);
  expect(server.sent(SAVE)).toEqual([]);
});

test("saves go out one after another, and not once the account has changed", async () => {
  const { server, loadData, toggleFavorite, savePreferences, page } = await freshPage();
  await loadData();
  const [first, second] = [heldAnswer(), heldAnswer()];
  server.answers[SAVE] = first.answer;
  toggleFavorite("a");
  toggleFavorite("b");
  const third = savePreferences();
  await until(() => server.sent(SAVE).length > 0);
  expect(server.sent(SAVE)).toMatchObject([{ favorite: ["a"], scope_generation: 1 }]);
  server.answers[SAVE] = second.answer;
  first.release({});
  await until(() => server.sent(SAVE).length > 1);
  page.auth = sampleStatus({ generation: 2 });
  second.release({});
  expect(await third).toBe(false);
  expect(server.sent(SAVE)).toMatchObject([{ favorite: ["a"] }, { favorite: ["a", "b"] }]);
});

test("an imported favourite is taken over only once", async () => {
  const { server, loadData, refreshData, toggleFavorite, preferences } = await freshPage();
  const clips = [{ id: "a", favorite: true }];
  server.answers["GET /api/dashboard"] = { clips };
  await loadData();
  expect([...preferences.favorite]).toEqual(["a"]);
  toggleFavorite("a");
  server.answers["GET /api/dashboard"] = { clips: [...clips, { id: "b", favorite: true }] };
  await refreshData();
  await until(() => server.sent(SAVE).length === 3);
  expect(server.sent(SAVE)[2]).toMatchObject({ favorite: ["b"], imported: ["a", "b"] });
});

test("a theme that cannot be saved is put back", async () => {
  const { server, loadData, changeTheme, themeInForce, desktop } = await freshPage();
  await loadData();
  server.answers[SAVE] = refusal(500);
  vi.spyOn(console, "error").mockImplementationOnce(() => {});
  const change = changeTheme("light");
  expect(themeInForce()).toBe("light");
  await change;
  expect(themeInForce()).toBe("dark");
  expect(desktop.message).toBe("画面の色を保存できませんでした。");
});

test("signed out, the theme is the application's", async () => {
  const { server, loadData, changeTheme } = await freshPage();
  server.answers["GET /api/auth/status"] = sampleStatus({ state: "logged_out" });
  await loadData();
  await changeTheme("light");
  expect(server.sent("POST /api/desktop")).toEqual([{ action: "set_guest_theme", theme: "light" }]);
});
