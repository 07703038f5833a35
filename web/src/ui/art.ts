import { html, nothing, type TemplateResult } from "lit-html";
import { keyed } from "lit-html/directives/keyed.js";
import { rankImageUrl, statImageUrl } from "../art/lookup";
import type { ArtKind } from "../art/name-tables";

type Name = string | null | undefined;

export function badgeUrl(name: Name): string {
  const initials = [...(name || "?")].slice(0, 2).map((character) => `&#${character.codePointAt(0)};`);
  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">` +
    `<rect width="64" height="64" rx="12" fill="#2a2840"/>` +
    `<text x="32" y="32" text-anchor="middle" dominant-baseline="central" fill="#f4f1fa" ` +
    `font-family="Segoe UI, sans-serif" font-weight="800" font-size="24">${initials.join("")}</text></svg>`;
  return `data:image/svg+xml,${encodeURIComponent(svg)}`;
}

/** Decorative: the name belongs beside it. A name without art gets a badge of its initials. */
export function artImage(kind: ArtKind, name: Name, className = ""): TemplateResult {
  return html`<img
    class="art art-${kind} ${className}"
    src=${statImageUrl(kind, name ?? "") ?? badgeUrl(name)}
    alt=""
  />`;
}

export function rankCrest(rank: Name, className = "") {
  const url = rankImageUrl(rank ?? "");
  return url ? html`<img class="art art-rank ${className}" src=${url} alt=${rank} title=${rank} />` : nothing;
}

/** The value of a `style` attribute that puts a map's picture into `--map-art`. */
export function mapArtStyle(map: Name): string {
  const url = statImageUrl("map", map ?? "");
  return url ? `--map-art: url("${url}")` : "";
}

/** A poster that fails to load shows its map's picture instead, and after that nothing. */
export function poster(url: string | null | undefined, map: Name, className = "") {
  return posterWithFallback(url, mapPicture(map), className);
}

export function mapPicture(map: Name): string | undefined {
  return statImageUrl("map", map ?? "");
}

export function posterWithFallback(
  url: string | null | undefined,
  fallback: string | null | undefined,
  className = "",
) {
  const first = url || fallback;
  if (!first) return nothing;
  const fallBack = (event: Event) => {
    const image = event.currentTarget as HTMLImageElement;
    if (fallback && image.getAttribute("src") !== fallback) image.src = fallback;
    else image.hidden = true;
  };
  // Keyed, because an element that has fallen back must not be reused for another poster.
  return keyed(
    first,
    html`<img class="poster ${className}" loading="lazy" src=${first} alt="" @error=${fallBack} />`,
  );
}
