import * as icons from "lucide-static";

export type GlyphName = keyof typeof icons;

const iconSize = 24;

/** A line icon centred on (x, y). */
export function glyph(
  name: GlyphName,
  x: number,
  y: number,
  size: number,
  colour: string,
  weight = 2,
): string {
  const strokes = icons[name].replace(/<svg[^>]*>|<\/svg>/g, "");
  return `<g transform="translate(${x - size / 2} ${y - size / 2}) scale(${size / iconSize})" color="${colour}" fill="none"
    stroke="${colour}" stroke-width="${weight}" stroke-linecap="round" stroke-linejoin="round">${strokes}</g>`;
}
