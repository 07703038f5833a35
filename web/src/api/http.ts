/** The server answered 409 to a read: the signed-in account changed meanwhile. */
export class AccountChanged extends Error {}

const GENERIC_FAILURE = "操作を完了できませんでした。";

export interface Answer<Data = unknown> {
  ok?: boolean;
  data?: Data;
  error?: string;
}

export function get(path: string, signal?: AbortSignal): Promise<Response> {
  return fetch(path, { cache: "no-store", signal });
}

export function post(path: string, body: unknown, signal?: AbortSignal): Promise<Response> {
  return fetch(path, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    cache: "no-store",
    body: JSON.stringify(body),
    signal,
  });
}

/** Posts an action. Every failure is an `Error` whose message is fit to show to the user. */
export async function postJson<Data = unknown>(
  path: string,
  body: unknown,
  { failure = GENERIC_FAILURE, signal }: { failure?: string; signal?: AbortSignal } = {},
): Promise<Answer<Data>> {
  const response = await post(path, body, signal).catch((cause: unknown) => {
    throw signal?.aborted ? cause : new Error(failure, { cause });
  });
  const answer: Answer<Data> = (await response.json().catch(() => null)) ?? {};
  if (!response.ok) throw new Error(answer.error || failure);
  return answer;
}

export function errorText(error: unknown): string {
  return (error instanceof Error && error.message) || GENERIC_FAILURE;
}
