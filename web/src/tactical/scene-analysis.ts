import { errorText } from "../api/http";
import { cutAnalysisClip, toBase64 } from "./analysis-clip";
import { analysisObstacle, CLIP_LEAD_SECONDS } from "./analysis-rules";
import type { MatchEvent } from "./events";
import type { FrameComparison } from "./frame-comparison";
import type { Surroundings } from "./host";
import { asObject } from "./loose-json";
import { isUsable, readPlans } from "./plan";
import type { Playback } from "./playback";
import type { SyncedVideo } from "./synced-video";

interface Preview {
  scene: MatchEvent;
  clip: Blob;
  url: string;
}

const REVIEW_VIDEO_PATH = "/api/desktop/review-video";

/** Cuts the selected scene, lets the user check the clip, and only then sends it to the AI. */
export class SceneAnalysis {
  preview: Preview | undefined;
  busy = false;

  constructor(
    private readonly surroundings: Surroundings,
    private readonly playback: Playback,
    private readonly video: Pick<SyncedVideo, "element" | "sync"> | undefined,
    private readonly comparison: Pick<FrameComparison, "reopen">,
  ) {
    surroundings.closed.addEventListener("abort", () => this.discardPreview());
  }

  get obstacle(): string {
    return analysisObstacle(this.video?.sync, this.playback.scene, this.surroundings.host.mayReview());
  }

  discardPreview(): void {
    if (this.preview) URL.revokeObjectURL(this.preview.url);
    this.preview = undefined;
  }

  async preparePreview(): Promise<void> {
    const { video, surroundings } = this;
    const { scene, sceneFileTime } = this.playback;
    if (!video || sceneFileTime === undefined) return;
    await this.run("分析に使う10秒の映像を準備中…", async () => {
      const start = sceneFileTime - CLIP_LEAD_SECONDS;
      const clip = await cutAnalysisClip(
        video.element.src,
        start,
        surroundings.closed,
        () => this.mayContinue,
      );
      if (surroundings.closed.aborted || this.playback.scene !== scene) return;
      this.discardPreview();
      this.preview = { scene, clip, url: URL.createObjectURL(clip) };
    });
  }

  async send(): Promise<void> {
    const { preview } = this;
    if (!preview) return;
    await this.run("Geminiが映像と配置を分析中…", async () => {
      const video = await toBase64(preview.clip);
      if (!this.mayContinue) return;
      const { host, closed } = this.surroundings;
      const operation = {
        type: "review_video",
        match_id: host.match.id,
        scene: preview.scene.id,
        video,
      } as const;
      const answer = asObject(await host.send(operation, REVIEW_VIDEO_PATH, closed));
      if (closed.aborted) return;
      if (answer.state === "processing")
        return "分析は処理中です。しばらくしてからもう一度確認してください。";
      return this.acceptPlans(asObject(answer.review).tactical, preview.scene);
    });
  }

  private get mayContinue(): boolean {
    return !this.surroundings.closed.aborted && this.surroundings.host.mayReview();
  }

  /** One step at a time. `step` may yield a status text to leave behind. */
  private async run(progress: string, step: () => Promise<string | void>): Promise<void> {
    if (this.busy || !this.mayContinue) return;
    this.busy = true;
    this.surroundings.showStatus(progress);
    const outcome = await step().catch(errorText);
    this.busy = false;
    if (!this.surroundings.closed.aborted) this.surroundings.showStatus(outcome ?? "");
  }

  private acceptPlans(json: unknown, sent: MatchEvent): void {
    const { plans } = this.playback.timeline;
    for (const plan of readPlans(json)) plans.set(plan.scene, plan);
    if (!plans.has(sent.id)) throw new Error("動画分析の結果を取得できませんでした。");
    if (this.playback.scene !== sent) return;
    this.discardPreview();
    if (isUsable(plans.get(sent.id))) this.playback.showPlan();
    this.comparison.reopen();
  }
}
