// Each banner is a landscape of receding skylines in the map's own light.
import { darken, gradient, lighten, mix, picture, polygon, times, type Picture } from "./picture";

const width = 740;
const height = 416;
const layers = 4;

type Random = () => number;

/** Numbers from 0 to 1 that depend only on `seed`. */
function seededRandom(seed: string): Random {
  let state = [...seed].reduce(
    (hash, letter) => Math.imul(hash ^ letter.charCodeAt(0), 16777619),
    2166136261,
  );
  return () => (state = (Math.imul(state, 1664525) + 1013904223) >>> 0) / 2 ** 32;
}

/** One element of a skyline: `span` wide from `x`, with its top at `top`. */
type Landmark = (x: number, span: number, top: number) => string;

const block: Landmark = (x, span, top) => `<path d="M${x} ${top}h${span}V${height}H${x}Z"/>`;
const peak: Landmark = (x, span, top) =>
  polygon([
    [x - span * 3, height],
    [x + span / 2, top],
    [x + span * 4, height],
  ]);
const mesa: Landmark = (x, span, top) =>
  polygon([
    [x - span, height],
    [x, top + 14],
    [x + span, top + 10],
    [x + span * 2, height],
  ]);
const tower: Landmark = (x, span, top) =>
  block(x, span, top + 18) + block(x + span * 0.2, span * 0.45, top) + block(x + span * 0.4, 2, top - 22);
const gable: Landmark = (x, span, top) =>
  `<path d="M${x - 4} ${top + 26}l${span / 2 + 4}-26 ${span / 2 + 4} 26Z"/>` + block(x, span, top + 25);
const dome: Landmark = (x, span, top) =>
  `<circle cx="${x + span / 2}" cy="${top + span * 0.3}" r="${span * 0.3}"/>` +
  block(x + span / 2 - 1, 2, top - 12) +
  block(x - span * 0.15, span * 1.3, top + span * 0.32);
const pagoda: Landmark = (x, span, top) =>
  times(
    3,
    (storey) =>
      `<path d="M${x + span / 2} ${top + storey * 18 - 8}l${span * (0.4 + storey * 0.14)} 24h-${span * (0.8 + storey * 0.28)}Z"/>`,
  ).join("") + block(x + span * 0.2, span * 0.6, top + 16);

type Scenery = [sky: string, horizon: string, distant: Landmark, near: Landmark];

const sceneries: Record<string, Scenery> = {
  abyss: ["#10204d", "#4fb3d9", mesa, tower],
  ascent: ["#5a6fc0", "#f7bfa0", dome, gable],
  bind: ["#b5643c", "#f7d795", mesa, dome],
  breeze: ["#1f97c4", "#c4f2dc", peak, mesa],
  corrode: ["#4a5d7a", "#e8b48c", tower, gable],
  district: ["#35307a", "#e879a8", tower, block],
  drift: ["#2b8a9e", "#f7e3a8", mesa, gable],
  fracture: ["#3d7068", "#edc47a", mesa, tower],
  gauntlet: ["#4a1f3d", "#f0765a", block, tower],
  glitch: ["#2a1b66", "#4fe3d0", block, block],
  haven: ["#8a4a5e", "#fac98a", peak, pagoda],
  icebox: ["#3d6ba8", "#e0f4fc", peak, block],
  kasbah: ["#8c4a6b", "#f5b36b", dome, dome],
  lotus: ["#2e6b5c", "#f5c4c0", mesa, pagoda],
  pearl: ["#0f3d73", "#6be0dc", dome, gable],
  piazza: ["#4f86c4", "#fae0b0", gable, dome],
  skirmish: ["#333a52", "#b0a3e0", block, mesa],
  split: ["#3d4d99", "#f2b3cc", tower, tower],
  summit: ["#4a78a8", "#f5ead0", peak, pagoda],
  sunset: ["#6b3594", "#ffa057", tower, block],
  range: ["#47708c", "#d4e6d0", peak, gable],
};

function sceneryName(slug: string): string {
  if (slug.startsWith("skirmish-")) return "skirmish";
  return slug === "the-range" || slug === "basic-training" ? "range" : slug;
}

function skyline(landmark: Landmark, depth: number, random: Random): string {
  const base = 205 + depth * 58;
  let shapes = block(0, width, base + 22);
  for (let x = -30; x < width;) {
    const span = 34 + depth * 12 + random() * 44;
    shapes += landmark(x, span, base - random() * 92);
    x += span * (1 + random() * 0.8);
  }
  return shapes;
}

function sun(colour: string, random: Random): string {
  const centre = `cx="${400 + random() * 240}" cy="${90 + random() * 40}"`;
  return times(
    4,
    (ring) =>
      `<circle ${centre} r="${38 + ring * ring * 16}" fill="${colour}" opacity="${ring ? 0.1 : 0.9}"/>`,
  ).join("");
}

export function mapBanner(slug: string): Picture {
  const name = sceneryName(slug);
  const scenery = sceneries[name];
  if (!scenery) throw new Error(`No scenery for the map "${slug}"`);
  const [sky, horizon, distant, near] = scenery;
  const random = seededRandom(name);
  const skylines = times(layers, (depth) => {
    const colour = mix(mix(horizon, sky, 0.45), darken(sky, 0.78), depth / (layers - 1));
    return `<g fill="${colour}">${skyline(depth < layers / 2 ? distant : near, depth, random)}</g>`;
  });
  const backdrop =
    gradient("sky", sky, horizon, horizon) + `<rect width="${width}" height="${height}" fill="url(#sky)"/>`;
  return {
    ...picture(width, height, backdrop, sun(lighten(horizon, 0.55), random), ...skylines),
    opaque: true,
  };
}
