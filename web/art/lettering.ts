// Letters are drawn as outlines, so that the pictures do not depend on the fonts of the build machine.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import opentype from "opentype.js";

const fontFile = createRequire(import.meta.url).resolve(
  "@fontsource/barlow/files/barlow-latin-800-normal.woff",
);
const font = opentype.parse(Uint8Array.from(readFileSync(fontFile)).buffer);
const capitalHeight = 0.7;

/** `text` with the middle of its capitals at (x, y). */
export function lettering(text: string, x: number, y: number, size: number, attributes: string): string {
  let width = 0;
  const outlines = [...text].map((letter) => {
    const glyph = font.charToGlyph(letter);
    const outline = glyph.getPath(0, 0, font.unitsPerEm).toPathData(0);
    const placed = `<path transform="translate(${width})" d="${outline}"/>`;
    width += glyph.advanceWidth ?? 0;
    return placed;
  });
  const scale = size / font.unitsPerEm;
  const origin = `${x - (width * scale) / 2} ${y + (size * capitalHeight) / 2}`;
  return `<g transform="translate(${origin}) scale(${scale})" ${attributes}>${outlines.join("")}</g>`;
}
