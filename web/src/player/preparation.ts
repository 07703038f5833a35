import { postJson } from "../api/http";

export const UNPLAYABLE = "動画を再生できませんでした。";

/** Has the application convert a video that this web view cannot decode; yields the address of the copy. */
export async function prepareCompatibleCopy(src: string, signal: AbortSignal): Promise<string> {
  const url = new URL(src, location.href);
  if (url.origin !== location.origin) throw new Error(UNPLAYABLE);
  await postJson("/api/media/prepare", { src: url.pathname }, { failure: UNPLAYABLE, signal }).catch(
    (error: Error) => {
      // Without any answer the video is not to blame, so the network failure is shown.
      throw error.cause ?? error;
    },
  );
  url.searchParams.set("compatible", "1");
  return url.href;
}
