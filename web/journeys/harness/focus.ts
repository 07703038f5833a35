import type { Locator, Page } from "@playwright/test";

type Watched = Window & { focusSeen?: string[]; focusWatch?: () => void };

/**
 * From now on, what has the focus at every frame and after every change of the page, in words: "it" for
 * `control`, "body" for the page itself, else the name of what has it. `seen()` gives each change once, in
 * order, and ends the watch.
 */
export async function watchFocus(control: Locator): Promise<{ seen(): Promise<string[]> }> {
  await control.evaluate((watched) => {
    const page = window as Watched;
    const seen: string[] = [];
    const note = () => {
      const focused = document.activeElement as HTMLElement | null;
      const now =
        focused === watched
          ? "it"
          : !focused || focused === document.body
            ? "body"
            : focused.ariaLabel || focused.innerText.trim() || focused.tagName;
      if (seen.at(-1) !== now) seen.push(now);
    };
    const changes = new MutationObserver(note);
    changes.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
    let frame = requestAnimationFrame(function everyFrame() {
      note();
      frame = requestAnimationFrame(everyFrame);
    });
    note();
    page.focusSeen = seen;
    page.focusWatch = () => {
      changes.disconnect();
      cancelAnimationFrame(frame);
      note();
    };
  });
  return {
    seen: () =>
      control.page().evaluate(() => {
        const page = window as Watched;
        page.focusWatch!();
        return page.focusSeen!;
      }),
  };
}

/**
 * How much of the focused control's ring lies inside the window, from 0 to 1: the ring is its outline, or its
 * box where it draws none. Null when nothing but the page has the focus.
 */
export function ringInWindow(page: Page): Promise<{ share: number; name: string } | null> {
  return page.evaluate(() => {
    const focused = document.activeElement as HTMLElement | null;
    if (!focused || focused === document.body) return null;
    const style = getComputedStyle(focused);
    const reach =
      style.outlineStyle === "none" ? 0 : parseFloat(style.outlineOffset) + parseFloat(style.outlineWidth);
    const box = focused.getBoundingClientRect();
    const [left, top, right, bottom] = [
      box.left - reach,
      box.top - reach,
      box.right + reach,
      box.bottom + reach,
    ];
    const width = Math.min(right, innerWidth) - Math.max(left, 0);
    const height = Math.min(bottom, innerHeight) - Math.max(top, 0);
    const share = (Math.max(0, width) * Math.max(0, height)) / ((right - left) * (bottom - top));
    const name = focused.ariaLabel || focused.innerText?.trim().slice(0, 40) || focused.tagName;
    return { share, name };
  });
}

export const hasRing = (control: Locator) => control.evaluate((element) => element.matches(":focus-visible"));
