import { html, nothing, type TemplateResult } from "lit-html";
import type { Clip } from "../state/data";
import { toggleFavorite } from "../state/preferences";
import { icon } from "../ui/icons";
import { isDeletable, isFavorite } from "./clip-rules";
import { clipDeletion } from "./deletion-target";
import { deleteButton } from "./media-deletion";

export function favoriteButton(clip: Clip, { compact = false } = {}): TemplateResult {
  return html`<button
    type="button"
    class=${compact ? "icon-button" : "button"}
    title="お気に入り"
    aria-label="お気に入り"
    aria-pressed=${isFavorite(clip)}
    @click=${() => toggleFavorite(clip.id)}
  >
    ${icon("star")}${compact ? nothing : "お気に入り"}
  </button>`;
}

export function clipDeleteButton(clip: Clip, look?: { compact: boolean }) {
  return isDeletable(clip) ? deleteButton(clipDeletion(clip), look) : nothing;
}
