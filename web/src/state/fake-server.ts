import { onTestFinished, vi } from "vitest";
import type { AccountView, AuthStatus } from "../api/account";
import type { DesktopState, StorageUi } from "../api/desktop";

export function sampleStatus(members: Partial<AuthStatus> = {}): AuthStatus {
  return {
    state: "online_verified",
    reason: null,
    generation: 1,
    display_name: null,
    pending_count: 0,
    insufficient_pov_count: 0,
    not_found_count: 0,
    ...members,
  };
}

/** Holds the members that the shared state reads; the settings form's are left out. */
export function sampleDesktopState(
  account: Partial<AccountView> = {},
  storage: Partial<StorageUi> = {},
): DesktopState {
  return {
    account: {
      state: "online_verified",
      generation: 1,
      can_login: true,
      is_admin: true,
      riot_ids: [],
      ...account,
    },
    recording: { storage: { revision: 1, active_bytes: 0, free_bytes: 500e9, ...storage } },
    guest_theme: "dark",
    update: {},
  } as DesktopState;
}

export function refusal(status: number, error?: string): Response {
  return Response.json({ error }, { status });
}

/** An answer that the test hands over later. */
export function heldAnswer() {
  let release!: (answer: unknown) => void;
  const answer = new Promise((resolve) => (release = resolve));
  return { answer, release };
}

/**
 * Stands in for `fetch`. An entry of `answers` is a JSON value, a `Response`, an `Error` for a broken
 * connection, or a promise of one of them.
 */
function fakeServer() {
  const answers: Record<string, unknown> = {
    "GET /api/auth/status": sampleStatus(),
    "GET /api/dashboard": {},
    "GET /api/desktop": sampleDesktopState(),
    "GET /api/prefs": {},
    "POST /api/desktop": { ok: true },
    "POST /api/prefs": {},
  };
  const requests: { route: string; body: unknown }[] = [];
  vi.stubGlobal("fetch", async (url: string, { method = "GET", body }: RequestInit) => {
    const route = `${method} ${url.split("?")[0]}`;
    requests.push({ route, body: body && JSON.parse(body as string) });
    const answer = await answers[route];
    if (answer instanceof Error) throw answer;
    return answer instanceof Response ? answer.clone() : Response.json(answer);
  });
  onTestFinished(() => void vi.unstubAllGlobals());
  const sent = (route: string) =>
    requests.filter((request) => request.route === route).map(({ body }) => body);
  return { answers, sent };
}

/** The state modules as a newly opened page has them. */
export async function freshPage() {
  vi.resetModules();
  return {
    ...(await import("./actions")),
    ...(await import("./data")),
    ...(await import("./desktop")),
    ...(await import("./loading")),
    ...(await import("./page")),
    ...(await import("./preferences")),
    ...(await import("./rights")),
    ...(await import("./signals")),
    ...(await import("./theme")),
    server: fakeServer(),
  };
}

export function until(condition: () => unknown): Promise<unknown> {
  return vi.waitUntil(condition, { timeout: 30_000, interval: 2 });
}
