import type { Locator, Page } from "@playwright/test";
import sharp from "sharp";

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

/** WCAG's relative luminance of an sRGB colour given as 0 to 255 for each channel. */
function luminance([red, green, blue]: readonly number[]): number {
  const linear = (value: number) => {
    const channel = value / 255;
    return channel <= 0.03928 ? channel / 12.92 : ((channel + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * linear(red!) + 0.7152 * linear(green!) + 0.0722 * linear(blue!);
}

/** WCAG's contrast ratio of two colours, from 1 to 21. */
export function contrast(one: readonly number[], other: readonly number[]): number {
  const [lighter, darker] = [luminance(one), luminance(other)].sort((a, b) => b - a);
  return (lighter! + 0.05) / (darker! + 0.05);
}

/**
 * The contrast of the focused control's ring against what the window shows just behind it, as drawn: beyond
 * its outer edge for a ring drawn outside the control, within its inner edge for one drawn inside it (an
 * outline with a negative offset, or an inset shadow of `::after` over a picture). What lies behind is the
 * median, by luminance, of pixels all along the four sides, so that a letter beside the ring does not count
 * for the page. Null when nothing but the page has the focus; a contrast of 1 for a control without a ring.
 */
export async function ringContrast(
  page: Page,
): Promise<{ contrast: number; name: string; ring: string; behind: string } | null> {
  const look = await page.evaluate(() => {
    const focused = document.activeElement as HTMLElement | null;
    if (!focused || focused === document.body) return null;
    const name = focused.ariaLabel || focused.innerText?.trim().slice(0, 40) || focused.tagName;
    const rgb = (colour: string) =>
      colour
        .match(/[\d.]+/g)!
        .slice(0, 3)
        .map(Number);
    const style = getComputedStyle(focused);
    const after = getComputedStyle(focused, "::after");
    const box = focused.getBoundingClientRect();
    const edges = { left: box.left, top: box.top, right: box.right, bottom: box.bottom };
    let ring: { colour: number[]; outer: number; inner: number } | null = null;
    if (style.outlineStyle !== "none" && parseFloat(style.outlineWidth) > 0) {
      const offset = parseFloat(style.outlineOffset);
      ring = {
        colour: rgb(style.outlineColor),
        outer: offset + parseFloat(style.outlineWidth),
        inner: offset,
      };
    } else if (after.content !== "none" && /inset/.test(after.boxShadow)) {
      // `rgb(…) 0px 0px 0px 2px inset`: the spread is the ring's width.
      const spread = parseFloat(
        after.boxShadow
          .replace(/rgba?\([^)]*\)/, "")
          .trim()
          .split(/\s+/)[3]!,
      );
      ring = { colour: rgb(after.boxShadow), outer: 0, inner: -spread };
    }
    return { name, edges, ring, view: { width: innerWidth, height: innerHeight } };
  });
  if (!look) return null;
  if (!look.ring) return { contrast: 1, name: look.name, ring: "none", behind: "" };
  const { edges, ring, view } = look;
  // Two pixels beyond the side of the ring that faces what lies behind it.
  const reach = ring.inner >= 0 ? ring.outer + 2 : ring.inner - 2;
  const [left, top, right, bottom] = [
    edges.left - reach,
    edges.top - reach,
    edges.right + reach,
    edges.bottom + reach,
  ];
  const points: [number, number][] = [];
  for (const share of [0.15, 0.3, 0.5, 0.7, 0.85]) {
    const [x, y] = [left + (right - left) * share, top + (bottom - top) * share];
    points.push([x, top], [x, bottom], [left, y], [right, y]);
  }
  const shown = points
    .map(([x, y]) => [Math.round(x), Math.round(y)] as const)
    .filter(([x, y]) => x >= 0 && y >= 0 && x < view.width && y < view.height);
  if (shown.length === 0) return null;
  const clip = {
    x: Math.min(...shown.map(([x]) => x)),
    y: Math.min(...shown.map(([, y]) => y)),
    width: 0,
    height: 0,
  };
  clip.width = Math.max(...shown.map(([x]) => x)) - clip.x + 1;
  clip.height = Math.max(...shown.map(([, y]) => y)) - clip.y + 1;
  const { data, info } = await sharp(await page.screenshot({ clip }))
    .raw()
    .toBuffer({ resolveWithObject: true });
  const behind = shown
    .map(([x, y]) => {
      const at = ((y - clip.y) * info.width + (x - clip.x)) * info.channels;
      return [...data.subarray(at, at + 3)];
    })
    .sort((a, b) => luminance(a) - luminance(b))[shown.length >> 1]!;
  const hex = (colour: readonly number[]) =>
    `#${colour.map((value) => Math.round(value).toString(16).padStart(2, "0")).join("")}`;
  return {
    contrast: contrast(ring.colour, behind),
    name: look.name,
    ring: hex(ring.colour),
    behind: hex(behind),
  };
}
