import { errorText } from "../api/http";
import {
  comparisonCentre,
  comparisonObstacle,
  isWidescreen,
  roundStretch,
  sampleTimes,
} from "./analysis-rules";
import { blankCanvas, cropInPixels, seekTo, withHiddenVideo, type Crop } from "./hidden-video";
import type { Surroundings } from "./host";
import type { Playback } from "./playback";
import type { SyncedVideo } from "./synced-video";
import { frameTimeText } from "./wording";

export interface Frame {
  time: number;
  map: HTMLCanvasElement;
  pov: HTMLCanvasElement;
  thumbnail: HTMLCanvasElement;
}

const MINIMAP: Crop = [0, 0, 0.234, 0.41];
const VIEW: Crop = [0.18, 0.18, 0.64, 0.64];

function takeCrop(video: HTMLVideoElement, crop: Crop, maxWidth: number): HTMLCanvasElement {
  const source = cropInPixels(video, crop);
  const [, , sourceWidth, sourceHeight] = source;
  const width = Math.min(maxWidth, Math.round(sourceWidth));
  const height = Math.max(1, Math.round((width * sourceHeight) / sourceWidth));
  const context = blankCanvas(width, height);
  context.drawImage(video, ...source, 0, 0, width, height);
  return context.canvas;
}

async function takeFrame(video: HTMLVideoElement, time: number, signal: AbortSignal): Promise<Frame> {
  await seekTo(video, time, signal);
  return {
    time,
    map: takeCrop(video, MINIMAP, 320),
    pov: takeCrop(video, VIEW, 640),
    thumbnail: takeCrop(video, MINIMAP, 80),
  };
}

/** Stills of the recording around the selected scene, to be looked at in pairs. */
export class FrameComparison {
  frames: Frame[] = [];
  /** The later frame of the pair shown. */
  shownIndex = 0;

  private progress = "";
  private job: AbortController | undefined;
  private wasOpened = false;

  constructor(
    private readonly surroundings: Surroundings,
    private readonly playback: Playback,
    private readonly video: SyncedVideo | undefined,
  ) {
    surroundings.closed.addEventListener("abort", () => this.clear());
  }

  get obstacle(): string {
    return comparisonObstacle(this.playback.sceneFileTime, this.surroundings.host.recordingIdle());
  }

  get status(): string {
    return this.obstacle || this.progress;
  }

  get loading(): boolean {
    return this.job !== undefined;
  }

  /** Decoding must not compete with a game or a recording that has started meanwhile. */
  cancelIfObstructed(): void {
    if (this.job && this.obstacle) this.clear();
  }

  clear(): void {
    this.job?.abort();
    this.job = undefined;
    this.frames = [];
    this.progress = "";
  }

  /** Once the user has opened the comparison, it keeps up with the scene. */
  reopen(): void {
    if (this.wasOpened) void this.open();
  }

  openAtPlayhead(): Promise<void> {
    this.playback.stop();
    return this.open(this.video?.time);
  }

  showPair(index: number): void {
    this.shownIndex = index;
    this.surroundings.refresh();
  }

  async open(playhead?: number): Promise<void> {
    const { sceneFileTime, scene, timeline } = this.playback;
    if (!this.video || sceneFileTime === undefined || this.obstacle) return;
    const centre = comparisonCentre(sceneFileTime, timeline.plans.get(scene.id), playhead);
    const job = this.startJob();
    try {
      const frames = await this.takeFrames(this.video, centre.time, job);
      if (job.aborted) return;
      this.frames = frames;
      this.shownIndex = Math.max(
        1,
        frames.findIndex((frame) => frame.time === centre.time),
      );
      this.progress = `${centre.name} ${frameTimeText(centre.time)}。ミニマップを選ぶと、その直前と比較できます。`;
    } catch (error) {
      if (job.aborted) return;
      this.progress = errorText(error);
    }
    this.job = undefined;
    this.surroundings.refresh();
  }

  private startJob(): AbortSignal {
    this.clear();
    const job = (this.job = new AbortController());
    this.wasOpened = true;
    this.progress = "比較する場面を録画から読み込み中…";
    this.surroundings.refresh();
    return job.signal;
  }

  private takeFrames({ element, sync }: SyncedVideo, centre: number, job: AbortSignal): Promise<Frame[]> {
    const { scene, timeline } = this.playback;
    return withHiddenVideo(element.src, job, async (video) => {
      if (!isWidescreen(video.videoWidth, video.videoHeight))
        throw new Error("この録画の画面比率ではミニマップの範囲を特定できません。");
      const frames: Frame[] = [];
      for (const time of sampleTimes(roundStretch(sync, video.duration, timeline.events, scene), centre)) {
        frames.push(await takeFrame(video, time, job));
        // A refresh cancels this job when a game has started meanwhile.
        this.surroundings.refresh();
      }
      return frames;
    });
  }
}
