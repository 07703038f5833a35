import { html, nothing, render, svg, type TemplateResult } from "lit-html";
import { live } from "lit-html/directives/live.js";
import { pointForKey, ringArcs, tooltipPercent, type Point } from "./chart-geometry";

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
  /** Tells the charts of the page apart, so that each remembers its point across redraws. */
  name: string;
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

/**
 * A chart is one stop of the tab order, however many points it has: the arrow keys, Home and End move
 * between its points. The stop is the point that had the focus last, at first the newest (the last).
 */
const stops = new Map<string, number>();

function stopOf({ name, points }: ChartCanvas): number {
  return Math.min(stops.get(name) ?? Infinity, points.length - 1);
}

const targetsOf = (canvas: Element) => [
  ...canvas.querySelectorAll<HTMLElement>(":scope > * > .chart-target"),
];

function followFocus(name: string, event: FocusEvent): void {
  const canvas = event.currentTarget as Element;
  const targets = targetsOf(canvas);
  const index = targets.indexOf(event.target as HTMLElement);
  if (index < 0) return;
  stops.set(name, index);
  // Set at once rather than at the next redraw, which may never come.
  for (const [position, target] of targets.entries()) {
    const tabIndex = position === index ? 0 : -1;
    if (target.tabIndex !== tabIndex) target.tabIndex = tabIndex;
  }
}

function stepByKey(event: KeyboardEvent): void {
  if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
  const targets = targetsOf(event.currentTarget as Element);
  const to = pointForKey(targets.indexOf(event.target as HTMLElement), targets.length, event.key);
  if (to === undefined) return;
  event.preventDefault();
  targets[to]?.focus();
}

function chartPoint(
  point: ChartPoint,
  { width, height, hitRadius }: ChartCanvas,
  isStop: boolean,
): TemplateResult {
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
      tabindex=${live(isStop ? "0" : "-1")}
      aria-label=${name}
      @pointerenter=${addTooltip}
      @focus=${addTooltip}
    ></a>
  </div>`;
}

/** A drawing whose points show a crosshair and a tooltip under the pointer or the focus. */
export function chartCanvas(chart: ChartCanvas): TemplateResult {
  const stop = stopOf(chart);
  return html`<div
    class="chart-canvas"
    role="group"
    aria-label=${chart.label}
    style="--chart-color: ${chart.color ?? "var(--violet)"}"
    @focusin=${(event: FocusEvent) => followFocus(chart.name, event)}
    @keydown=${stepByKey}
  >
    <svg viewBox="0 0 ${chart.width} ${chart.height}">${chart.drawing}</svg>
    ${chart.points.map((point, index) => chartPoint(point, chart, index === stop))}
  </div>`;
}
