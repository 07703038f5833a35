import { render } from "lit-html";
import { errorText } from "../api/http";
import { loadedTacticalArt } from "../art/lookup";
import type { Host } from "./host";
import { Review } from "./review";
import { videoSource } from "./synced-video";
import { readTimeline, type Timeline } from "./timeline";
import { handFocusOn } from "./views/focus-handover";
import { invitationView, OPENED_HEIRS, reviewView } from "./views/workspace-view";

const LOADING = "試合の配置を読み込み中… ダウンロード済みのリプレイがあれば、選手の動きも読み取ります。";

/** The tactical review of one match for one account: a button at first, a `Review` once the timeline is loaded. */
export class Workspace {
  readonly element = Object.assign(document.createElement("section"), {
    className: "tactical-workspace panel",
  });

  private readonly lifetime = new AbortController();
  private reviewLifetime = new AbortController();
  private review: Review | undefined;
  private loading: Promise<void> | undefined;
  private status = "";

  constructor(readonly host: Host) {
    this.refresh();
  }

  renew(host: Host): void {
    Object.assign(this.host, host);
    const source = videoSource(host.match);
    if (this.review && this.review.source?.url !== source?.url) this.startReview(this.review.timeline);
    else if (this.review?.video && source) this.review.video.sync = source.sync;
    this.refresh();
  }

  close(): void {
    for (const video of this.element.querySelectorAll("video")) video.pause();
    this.lifetime.abort();
    this.reviewLifetime.abort();
    this.element.remove();
  }

  /**
   * The control that asked is further down the page, out of sight once the page has scrolled up here, so
   * the focus comes along. The page's own scroll brings it into sight.
   */
  async openRound(round: number, sceneKind?: string): Promise<void> {
    const asking = document.activeElement;
    // At once: a smooth scroll is an animation that the page's own work can break off under load, which left
    // the focus handed on below out of sight.
    this.element.scrollIntoView({ block: "start" });
    if (!this.review) await this.load();
    if (this.lifetime.signal.aborted) return;
    this.review?.openRound(round, sceneKind);
    handFocusOn(asking, this.element, OPENED_HEIRS, { preventScroll: true });
  }

  private load(): Promise<void> {
    if (this.loading) return this.loading;
    const loading = this.fetchTimeline()
      .then(() => "", errorText)
      .then((outcome) => {
        this.loading = undefined;
        this.showStatus(outcome);
      });
    this.loading = loading;
    this.showStatus(LOADING);
    return loading;
  }

  private async fetchTimeline(): Promise<void> {
    const { signal } = this.lifetime;
    const answer = await this.host.send(
      { type: "tactical_timeline", match_id: this.host.match.id },
      undefined,
      signal,
    );
    if (!signal.aborted)
      this.startReview(readTimeline(answer, this.host.match.map ?? "", loadedTacticalArt()));
  }

  private startReview(timeline: Timeline): void {
    this.reviewLifetime.abort();
    this.reviewLifetime = new AbortController();
    this.status = "";
    this.review = new Review(timeline, videoSource(this.host.match), {
      host: this.host,
      closed: this.reviewLifetime.signal,
      showStatus: (text) => this.showStatus(text),
      refresh: () => this.refresh(),
    });
    this.review.playback.begin();
  }

  private showStatus(text: string): void {
    this.status = text;
    this.refresh();
  }

  private refresh(): void {
    if (this.lifetime.signal.aborted) return;
    const { review, status } = this;
    review?.comparison.cancelIfObstructed();
    render(
      review
        ? reviewView(review, status)
        : invitationView(this.loading !== undefined, status, () => this.load()),
      this.element,
    );
  }
}
