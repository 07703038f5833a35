// Small templates for the figures of a list of matches.
import { html, nothing, type TemplateResult } from "lit-html";
import type { Match } from "../api/snapshot";
import { parClass, percent } from "../format/numbers";
import { bar } from "../ui/charts";
import { icon } from "../ui/icons";
import { countResults } from "./measures";
import { TOTALS, type TotalKey } from "./totals";

export const WIN_COLOR = "var(--mint)";
export const LOSS_COLOR = "var(--salmon)";
export const ACCENT_COLOR = "var(--violet)";
export const NEUTRAL_COLOR = "var(--subtle)";

/** Where a total turns from the loss colour to the gain colour. */
const PARS: Partial<Record<TotalKey, number>> = { win: 0.5, attack: 0.5, defense: 0.5, kd: 1, dd: 0 };

export function figure(label: unknown, value: unknown, subLine?: unknown): TemplateResult {
  return html`<div class="figure">
    <span>${label}</span><strong>${value}</strong>${subLine ? html`<small>${subLine}</small>` : nothing}
  </div>`;
}

/** A value over a smaller line. */
export function twoLines(value: unknown, subLine: unknown, className = ""): TemplateResult {
  return html`<span class="two-lines ${className}"><b>${value}</b><small>${subLine}</small></span>`;
}

/** A name of the game's, which may be longer than its place: cut with an ellipsis, and whole in its tooltip. */
export function nameLines(name: string, subLine: unknown): TemplateResult {
  return html`<span class="two-lines cut"><b title=${name}>${name}</b><small>${subLine}</small></span>`;
}

export function colouredResults(matches: Match[]): TemplateResult {
  const { wins, losses, draws } = countResults(matches);
  return html`<span class="positive">${wins}勝</span>
    <span class="negative">${losses}敗</span>${draws > 0 ? ` ${draws}分` : ""}`;
}

export function colouredTotal(key: TotalKey, matches: Match[]): TemplateResult {
  const value = TOTALS[key].of(matches);
  return html`<span class=${parClass(value, PARS[key])}>${TOTALS[key].format(value)}</span>`;
}

export function shareBar(fraction: number | null, color = ACCENT_COLOR): TemplateResult {
  return bar([{ percent: 100 * (fraction ?? 0), color }]);
}

export function shareCell(fraction: number | null, text: unknown = percent(fraction)): TemplateResult {
  return html`<div class="share-cell">${shareBar(fraction)}<b>${text}</b></div>`;
}

export function moreLink(href: string, text: string): TemplateResult {
  return html`<a class="text-link" href=${href}>${text}${icon("chevron-right")}</a>`;
}

export function scrollingTable(label: string, table: TemplateResult): TemplateResult {
  return html`<div class="table-scroll" role="region" tabindex="0" aria-label=${label}>${table}</div>`;
}

export function legendKey(color: string, text: unknown): TemplateResult {
  return html`<span class="legend-key" style="--key-color: ${color}">${text}</span>`;
}
