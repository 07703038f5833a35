import { html, nothing, render, svg, type TemplateResult } from "lit-html";
import { ringArcs, tooltipPercent, type Point } from "./chart-geometry";

interface PartAction {
  label: string;
  run(): void;
}

/** A part's action serves the pointer only; the keyboard needs a button beside the ring. */
export function ring(
  parts: readonly { count: number; color: string; action?: PartAction }[],
  value: string,
  label: string,
): TemplateResult {
  const unit = value.endsWith("%") ? html`<small>%</small>` : nothing;
  return html`<div class="ring">
    <svg viewBox="0 0 100 100" aria-hidden="true">
      <circle class="ring-track" cx="50" cy="50" r="43" />
      ${ringArcs(parts).map(
        ({ part, start, length }) =>
          svg`<circle cx="50" cy="50" r="43" pathLength="100" style="stroke: ${part.color}"
            stroke-dasharray="${length} ${100 - length}" stroke-dashoffset=${-start}
            class=${part.action ? "ring-action" : nothing} @click=${part.action?.run} />`,
      )}
    </svg>
    <strong>${value.replace(/%$/, "")}${unit}</strong>
    <span>${label}</span>
  </div>`;
}

export interface BarPart {
  percent: number;
  color: string;
  /** Makes the part a button. */
  action?: PartAction;
}

export function bar(parts: readonly BarPart[]): TemplateResult {
  return html`<div class="bar">
    ${parts.map(({ percent, color, action }) => {
      const style = `width: ${percent}%; background: ${color}`;
      if (!(percent > 0)) return nothing;
      return action
        ? html`<button
            type="button"
            style=${style}
            title=${action.label}
            aria-label=${action.label}
            @click=${action.run}
          ></button>`
        : html`<span style=${style}></span>`;
    })}
  </div>`;
}

export interface ChartPoint extends Point {
  top: string;
  badge?: { text: string; tone: "win" | "loss" | "" };
  value: string;
  subLine?: string;
  /** Makes the point a link. */
  href?: string;
}

interface ChartCanvas {
  width: number;
  height: number;
  /** The accessible name. */
  label: string;
  /** `svg` templates: grid, lines and labels. */
  drawing: unknown;
  points: readonly ChartPoint[];
  hitRadius: number;
  /** Of the highlighted point. */
  color?: string;
}

function tooltip({ top, badge, value, subLine }: ChartPoint): TemplateResult {
  return html`<div class="chart-tooltip" aria-hidden="true">
    <span>${top}</span>${badge ? html`<b class="chip ${badge.tone}">${badge.text}</b>` : nothing}
    <strong>${value}</strong>${subLine ? html`<small>${subLine}</small>` : nothing}
  </div>`;
}

function chartPoint(point: ChartPoint, { width, height, hitRadius }: ChartCanvas): TemplateResult {
  const { x, y, top, badge, value, subLine, href } = point;
  const style = [
    `--x: ${(100 * x) / width}%`,
    `--y: ${(100 * y) / height}%`,
    `--tooltip-x: ${tooltipPercent(x, width)}%`,
    `--hit-size: ${(200 * hitRadius) / width}%`,
  ].join("; ");
  const name = [top, badge?.text, value, subLine].filter(Boolean).join(" ");
  // A chart may have a thousand points, so a tooltip is only made when it is about to show.
  const addTooltip = (event: Event) => render(tooltip(point), (event.target as Element).parentElement!);
  return html`<div class="chart-point ${y < height / 2 ? "high" : ""}" style=${style}>
    <a
      class="chart-target"
      href=${href ?? nothing}
      role=${href ? nothing : "img"}
      tabindex="0"
      aria-label=${name}
      @pointerenter=${addTooltip}
      @focus=${addTooltip}
    ></a>
  </div>`;
}

/** A drawing whose points show a crosshair and a tooltip under the pointer or the focus. */
export function chartCanvas(chart: ChartCanvas): TemplateResult {
  return html`<div
    class="chart-canvas"
    role="group"
    aria-label=${chart.label}
    style="--chart-color: ${chart.color ?? "var(--violet)"}"
  >
    <svg viewBox="0 0 ${chart.width} ${chart.height}">${chart.drawing}</svg>
    ${chart.points.map((point) => chartPoint(point, chart))}
  </div>`;
}
