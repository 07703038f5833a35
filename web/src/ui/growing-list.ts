import { html, nothing } from "lit-html";
import { keyed } from "lit-html/directives/keyed.js";
import { ref } from "lit-html/directives/ref.js";
import { navigated, redraw } from "../state/signals";

/** Draws only the head of a long list, and more of it whenever its end comes near the viewport. */
export class GrowingList {
  private limit: number;
  private observer: IntersectionObserver | undefined;

  constructor(private readonly step: number) {
    this.limit = step;
    navigated.on(() => this.shrink());
  }

  shrink(): void {
    this.limit = this.step;
  }

  /** `end` belongs right after the shown items. */
  take<Item>(items: Iterable<Item>): { shown: Item[]; end: unknown } {
    const shown: Item[] = [];
    for (const item of items) {
      // Keyed, so that an end which is still near after growing is reported again.
      if (shown.length === this.limit)
        return { shown, end: keyed(this.limit, html`<div ${ref(this.watch)}></div>`) };
      shown.push(item);
    }
    return { shown, end: nothing };
  }

  private readonly watch = (end: Element | undefined): void => {
    this.observer?.disconnect();
    if (!end) return;
    this.observer = new IntersectionObserver(this.grow, { rootMargin: "1000px 0px" });
    this.observer.observe(end);
  };

  private readonly grow = (entries: IntersectionObserverEntry[]): void => {
    if (!entries.some((entry) => entry.isIntersecting)) return;
    this.limit += this.step;
    redraw();
  };
}
