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

interface RingLook {
  contrast: number;
  name: string;
  side: string;
  ring: string;
  behind: string;
}

/**
 * The contrast of the focused control's ring as the window shows it: each pixel that the ring covers, as drawn
 * with the control focused, against the same pixel with the control unfocused (where a control shows itself
 * only while focused, what it covers), so that an opacity, a filter, an overlay or a line under the ring counts
 * as the player sees it. Where the ring is, the stylesheet says (an outline with any solid band of shadow that
 * it lies on, or the inset bands of `::after` over a picture); what colour it has, only the window. Across the
 * ring's width its clearest pixel counts, and along each side, away from the rounded corners, the faintest
 * place: the result is the faintest side's. Null when nothing but the page has the focus; a contrast of 1 for
 * a control without a ring. The control has the focus again afterwards, with its ring.
 */
export async function ringContrast(page: Page): Promise<RingLook | null> {
  const focused = await page.evaluateHandle(() => document.activeElement as HTMLElement | null);
  const look = await focused.evaluate((control) => {
    if (!control || control === document.body) return null;
    const name = control.ariaLabel || control.innerText?.trim().slice(0, 40) || control.tagName;
    const style = getComputedStyle(control);
    const after = getComputedStyle(control, "::after");
    const { left, top, right, bottom } = control.getBoundingClientRect();
    // The spreads of the solid bands that a shadow list draws, each `rgb(…) 0px 0px 0px 2px` or with `inset`.
    const bands = (shadows: string, inset: boolean) =>
      shadows
        .split(/,(?![^(]*\))/)
        .map((shadow) => ({
          inset: /inset/.test(shadow),
          sizes: shadow.replace(/rgba?\([^)]*\)|inset/g, ""),
        }))
        .map(({ inset, sizes }) => ({ inset, sizes: sizes.trim().split(/\s+/).map(parseFloat) }))
        .filter(
          (band) => band.inset === inset && band.sizes.length === 4 && !band.sizes.slice(0, 3).some(Boolean),
        )
        .map(({ sizes }) => sizes[3]!);
    // How far the ring's inner and outer edges lie beyond the control's box, inwards when negative. A band of
    // shadow drawn around the outline, on which it lies, is part of it.
    // The line alone is the ring without the bands that it lies on.
    let [ring, line]: ({ inner: number; outer: number } | null)[] = [null, null];
    const inside = after.content === "none" ? [] : bands(after.boxShadow, true);
    if (style.outlineStyle !== "none" && parseFloat(style.outlineWidth) > 0) {
      const offset = parseFloat(style.outlineOffset);
      const halo = bands(style.boxShadow, false);
      line = { inner: offset, outer: offset + parseFloat(style.outlineWidth) };
      ring = {
        inner: halo.length ? Math.min(offset, 0) : offset,
        outer: Math.max(line.outer, ...halo),
      };
    } else if (inside.length) {
      ring = { inner: -Math.max(...inside), outer: 0 };
      line = { inner: -Math.min(...inside), outer: 0 };
    }
    // A corner's radius, in pixels also where it is a share of the box.
    const radius = Math.max(
      ...[
        style.borderTopLeftRadius,
        style.borderTopRightRadius,
        style.borderBottomLeftRadius,
        style.borderBottomRightRadius,
      ].map((value) =>
        value.endsWith("%")
          ? (parseFloat(value) / 100) * Math.min(right - left, bottom - top)
          : parseFloat(value),
      ),
    );
    return {
      name,
      box: { left, top, right, bottom },
      ring,
      line,
      radius,
      view: { width: innerWidth, height: innerHeight },
    };
  });
  if (!look) return null;
  if (!look.ring || !look.line)
    return { contrast: 1, name: look.name, side: "every", ring: "none", behind: "" };
  const { box, ring, line, radius, view } = look;
  // How far beyond the box lies what is just outside the line: the pixel past the edge that faces away from
  // the control, or into it for a line drawn inside.
  const beyond = line.inner >= 0 ? line.outer + 1.5 : line.inner - 1.5;
  const reach = Math.max(ring.outer, beyond, 0) + 1;
  const clip = {
    x: Math.max(0, Math.floor(box.left - reach)),
    y: Math.max(0, Math.floor(box.top - reach)),
    width: 0,
    height: 0,
  };
  clip.width = Math.min(view.width, Math.ceil(box.right + reach)) - clip.x;
  clip.height = Math.min(view.height, Math.ceil(box.bottom + reach)) - clip.y;
  if (clip.width <= 0 || clip.height <= 0) return null;
  const picture = async () => {
    const { data, info } = await sharp(await page.screenshot({ clip, animations: "disabled" }))
      .raw()
      .toBuffer({ resolveWithObject: true });
    return (x: number, y: number) => {
      const at = ((y - clip.y) * info.width + (x - clip.x)) * info.channels;
      return [...data.subarray(at, at + 3)];
    };
  };
  const shown = await picture();
  const stays = await focused.evaluate(async (control, { left, top, right, bottom }) => {
    control!.blur();
    await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
    const now = control!.getBoundingClientRect();
    const moved = [now.left - left, now.top - top, now.right - right, now.bottom - bottom];
    return control!.checkVisibility() && moved.every((by) => Math.abs(by) < 0.5);
  }, box);
  const unfocused = await picture();
  const refocused = await focused.evaluate((control) => {
    control!.focus({ preventScroll: true, focusVisible: true } as FocusOptions);
    return document.activeElement === control && control!.matches(":focus-visible");
  });
  await focused.dispose();
  if (!refocused) throw new Error(`${look.name}: took no ring back with the focus`);

  // The whole pixels across a span of coordinates, and the places along a side between its corners.
  const across = (from: number, to: number) => {
    const [first, last] = [Math.ceil(from), Math.floor(to) - 1];
    if (last < first) return [Math.floor((from + to) / 2)];
    return Array.from({ length: last - first + 1 }, (_, step) => first + step);
  };
  const along = (from: number, to: number) => {
    // A ring drawn inside the box turns its corners that much further in.
    const corner = Math.max(radius, 0) + Math.max(ring.outer, -ring.inner, 0) + 1;
    const [first, last] = [Math.ceil(from + corner), Math.floor(to - corner) - 1];
    if (last < first) return [Math.floor((from + to) / 2)];
    return Array.from({ length: last - first + 1 }, (_, step) => first + step);
  };
  type Band = { inner: number; outer: number };
  // Each side: its places between the corners, the span of window coordinates that a band at a distance from
  // the box covers across it, and the pixel at a place and a coordinate across.
  const sides = [
    {
      side: "top",
      places: along(box.left, box.right),
      span: ({ inner, outer }: Band) => [box.top - outer, box.top - inner] as const,
      at: (x: number, y: number) => [x, y] as const,
    },
    {
      side: "bottom",
      places: along(box.left, box.right),
      span: ({ inner, outer }: Band) => [box.bottom + inner, box.bottom + outer] as const,
      at: (x: number, y: number) => [x, y] as const,
    },
    {
      side: "left",
      places: along(box.top, box.bottom),
      span: ({ inner, outer }: Band) => [box.left - outer, box.left - inner] as const,
      at: (y: number, x: number) => [x, y] as const,
    },
    {
      side: "right",
      places: along(box.top, box.bottom),
      span: ({ inner, outer }: Band) => [box.right + inner, box.right + outer] as const,
      at: (y: number, x: number) => [x, y] as const,
    },
  ];
  const inClip = ([x, y]: readonly [number, number]) =>
    x >= clip.x && y >= clip.y && x < clip.x + clip.width && y < clip.y + clip.height;
  let faintest: RingLook | null = null;
  for (const { side, places, span, at } of sides) {
    const outside = Math.floor(span({ inner: beyond, outer: beyond })[0]);
    for (const place of places) {
      // A control that shows itself only while focused has no look of its own unfocused: there its line
      // counts against what lies just outside it.
      const behind = stays ? unfocused : () => shown(...at(place, outside));
      if (!stays && !inClip(at(place, outside))) continue;
      const pairs = across(...span(stays ? ring : line))
        .map((across) => at(place, across))
        .filter(inClip)
        .map(([x, y]) => ({ ring: shown(x, y), behind: behind(x, y) }));
      if (pairs.length === 0) continue;
      const clearest = pairs
        .map((pair) => ({ ...pair, contrast: contrast(pair.ring, pair.behind) }))
        .sort((a, b) => b.contrast - a.contrast)[0]!;
      if (!faintest || clearest.contrast < faintest.contrast)
        faintest = {
          contrast: clearest.contrast,
          name: look.name,
          side,
          ring: hex(clearest.ring),
          behind: hex(clearest.behind),
        };
    }
  }
  return faintest;
}

const hex = (colour: readonly number[]) =>
  `#${colour.map((value) => Math.round(value).toString(16).padStart(2, "0")).join("")}`;
