import { html, nothing } from "lit-html";
import { redraw } from "../state/signals";

const BATCH = 48;
const LOOK_AHEAD = "1200px";

let limit = BATCH;
let observer: IntersectionObserver | undefined;

function growWhenSeen(entries: IntersectionObserverEntry[]): void {
  if (!entries.some((entry) => entry.isIntersecting)) return;
  limit += BATCH;
  redraw();
}

/** A library holds thousands of clips, so cards are only made as the user scrolls towards them. */
export const growingList = {
  head: <Item>(items: Item[]) => items.slice(0, limit),

  end: (items: unknown[]) => (items.length > limit ? html`<div id="list-end"></div>` : nothing),

  /** Observing afresh reports an end that is still in sight after the list has grown. */
  watchEnd(): void {
    observer ??= new IntersectionObserver(growWhenSeen, { rootMargin: LOOK_AHEAD });
    observer.disconnect();
    const end = document.getElementById("list-end");
    if (end) observer.observe(end);
  },

  reset(): void {
    limit = BATCH;
    observer?.disconnect();
  },
};
