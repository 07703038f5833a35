// A second decoder on the recording, so that taking pictures does not move the video that the user watches.

/** Fractions of the picture's width and height. */
export type Crop = [left: number, top: number, width: number, height: number];

const WAIT_LIMIT_MS = 10_000;

export function releaseVideo(video: HTMLVideoElement): void {
  video.pause();
  video.removeAttribute("src");
  video.load();
}

function waitFor(
  video: HTMLVideoElement,
  event: "loadeddata" | "seeked",
  signal: AbortSignal,
): Promise<void> {
  const settled = new AbortController();
  let timer: number;
  return new Promise<void>((resolve, reject) => {
    const failWith = (message: string) => () => reject(new Error(message));
    const cancel = failWith("読み込みを中止しました。");
    if (signal.aborted) return cancel();
    timer = window.setTimeout(failWith("録画を読み込めませんでした。"), WAIT_LIMIT_MS);
    signal.addEventListener("abort", cancel, { signal: settled.signal });
    video.addEventListener("error", failWith("この録画を読み込めませんでした。"), { signal: settled.signal });
    video.addEventListener(event, () => resolve(), { signal: settled.signal });
  }).finally(() => {
    clearTimeout(timer);
    settled.abort();
  });
}

/** Lends `use` a muted video that has its first picture, and releases it whatever happens. */
export async function withHiddenVideo<T>(
  src: string,
  signal: AbortSignal,
  use: (video: HTMLVideoElement) => Promise<T>,
): Promise<T> {
  const video = Object.assign(document.createElement("video"), { muted: true, preload: "auto", src });
  try {
    await waitFor(video, "loadeddata", signal);
    return await use(video);
  } finally {
    releaseVideo(video);
  }
}

export async function seekTo(video: HTMLVideoElement, time: number, signal: AbortSignal): Promise<void> {
  if (Math.abs(video.currentTime - time) <= 0.001) return;
  video.currentTime = time;
  await waitFor(video, "seeked", signal);
}

export function cropInPixels(
  { videoWidth, videoHeight }: HTMLVideoElement,
  [left, top, width, height]: Crop,
) {
  return [left * videoWidth, top * videoHeight, width * videoWidth, height * videoHeight] as const;
}

export function blankCanvas(width: number, height: number): CanvasRenderingContext2D {
  return Object.assign(document.createElement("canvas"), { width, height }).getContext("2d")!;
}
