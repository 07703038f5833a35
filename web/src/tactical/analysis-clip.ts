// The clip leaves the player's machine, so it is silent and holds only the minimap and the ability bar:
// no names, chat or notifications.
import { CLIP_SECONDS, isWidescreen } from "./analysis-rules";
import { blankCanvas, cropInPixels, seekTo, withHiddenVideo, type Crop } from "./hidden-video";

const FORMAT = "video/webm;codecs=vp8";
const [WIDTH, HEIGHT] = [640, 360];
const FRAMES_PER_SECOND = 8;
const BITS_PER_SECOND = 440_000;
/** In Base64 this still fits the server's limit on a request body. */
const MAX_BYTES = 1_400_000;
const PAINT_INTERVAL_MS = 90;
const TIME_LIMIT_MS = 15_500;

const RECORDER_FAILED = "分析用の映像を作れませんでした。";

const REGIONS: { crop: Crop; target: [x: number, y: number, width: number, height: number] }[] = [
  { crop: [0.014, 0.025, 0.195, 0.325], target: [136, 12, 368, 300] },
  { crop: [0.407, 0.913, 0.188, 0.065], target: [117, 315, 406, 42] },
];

function paint(context: CanvasRenderingContext2D, video: HTMLVideoElement): void {
  context.fillRect(0, 0, WIDTH, HEIGHT);
  for (const { crop, target } of REGIONS) context.drawImage(video, ...cropInPixels(video, crop), ...target);
}

function holdsClip(video: HTMLVideoElement, start: number): boolean {
  const { videoWidth, videoHeight, duration } = video;
  return (
    isWidescreen(videoWidth, videoHeight) &&
    Number.isFinite(duration) &&
    start >= 0 &&
    start + CLIP_SECONDS <= duration
  );
}

/** Plays the video up to `end` in real time and records what is painted meanwhile. */
function record(video: HTMLVideoElement, end: number, mayContinue: () => boolean): Promise<Blob> {
  const context = blankCanvas(WIDTH, HEIGHT);
  paint(context, video);
  const stream = context.canvas.captureStream(FRAMES_PER_SECOND);
  const recorder = new MediaRecorder(stream, { mimeType: FORMAT, videoBitsPerSecond: BITS_PER_SECOND });
  const deadline = performance.now() + TIME_LIMIT_MS;
  const chunks: Blob[] = [];
  let timer: number;
  return new Promise<Blob>((resolve, reject) => {
    const fail = () => reject(new Error(RECORDER_FAILED));
    recorder.ondataavailable = ({ data }) => chunks.push(data);
    recorder.onstop = () => resolve(new Blob(chunks, { type: "video/webm" }));
    recorder.onerror = fail;
    recorder.start();
    video.play().catch(fail);
    timer = window.setInterval(() => {
      if (!mayContinue() || performance.now() > deadline) reject(new Error("動画の切り出しを中止しました。"));
      else if (video.currentTime >= end) recorder.stop();
      else if (video.readyState >= HTMLMediaElement.HAVE_CURRENT_DATA) paint(context, video);
    }, PAINT_INTERVAL_MS);
  }).finally(() => {
    clearInterval(timer);
    recorder.stop();
    for (const track of stream.getTracks()) track.stop();
  });
}

/** Cuts the clip that begins at `start`, in seconds of the file. Throws messages meant for the user. */
export async function cutAnalysisClip(
  src: string,
  start: number,
  signal: AbortSignal,
  mayContinue: () => boolean,
): Promise<Blob> {
  if (!globalThis.MediaRecorder?.isTypeSupported(FORMAT))
    throw new Error("この環境は動画の切り出しに対応していません。");
  const clip = await withHiddenVideo(src, signal, async (video) => {
    if (!holdsClip(video, start)) throw new Error("同期できる16:9の録画で、選択場面の前後10秒が必要です。");
    await seekTo(video, start, signal);
    return record(video, start + CLIP_SECONDS, () => !signal.aborted && mayContinue());
  });
  if (clip.size === 0 || clip.size > MAX_BYTES) throw new Error("分析用の映像を用意できませんでした。");
  return clip;
}

export async function toBase64(clip: Blob): Promise<string> {
  // In slices, because a call takes only so many arguments.
  const sliceBytes = 8192;
  const bytes = new Uint8Array(await clip.arrayBuffer());
  let binary = "";
  for (let at = 0; at < bytes.length; at += sliceBytes)
    binary += String.fromCharCode(...bytes.subarray(at, at + sliceBytes));
  return btoa(binary);
}
