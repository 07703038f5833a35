import { nothing, svg, type TemplateResult } from "lit-html";
import { smoothLine, type Point } from "../ui/chart-geometry";

export interface Plot {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

export function levelLine({ left, right }: Plot, y: number, className = "chart-grid"): TemplateResult {
  return svg`<line class=${className} x1=${left} x2=${right} y1=${y} y2=${y} />`;
}

/** A smooth line over a fading fill, both in the chart's colour. `id` must be unique on the page. */
export function filledLine(id: string, points: Point[], { top, bottom }: Plot) {
  const line = smoothLine(points, top, bottom);
  if (!line) return nothing;
  return svg`<linearGradient id=${id} class="chart-fill" x2="0" y2="1"><stop /><stop offset="1" /></linearGradient>
    <path fill="url(#${id})" d="${line} V${bottom} H${points[0]?.x} Z" />
    <path class="chart-line" d=${line} />`;
}

/** One path, since a chart may have a thousand points. */
export function dots(points: Point[], radius: number): TemplateResult {
  const circle = `a${radius},${radius} 0 1 0 ${2 * radius},0 a${radius},${radius} 0 1 0 ${-2 * radius},0`;
  return svg`<path class="chart-dots" d=${points.map(({ x, y }) => `M${(x - radius).toFixed(1)},${y.toFixed(1)} ${circle}`).join(" ")} />`;
}
