import { lowestRankTier } from "../src/art/name-tables";
import { darken, lighten, picture, polygon, times, type Picture, type Vertex } from "./picture";

interface Gem {
  colour: string;
  corners: number;
  /** Every second corner is drawn in to this share of the radius, which makes a star. */
  notch?: number;
  wings?: boolean;
}

/** From iron to radiant. */
const gems: Gem[] = [
  { colour: "#7d828c", corners: 4 },
  { colour: "#b07d45", corners: 5 },
  { colour: "#b9c3cf", corners: 6 },
  { colour: "#ecb83a", corners: 8 },
  { colour: "#3db4c6", corners: 6, wings: true },
  { colour: "#bf86f0", corners: 4, wings: true },
  { colour: "#33bd7c", corners: 8, notch: 0.66, wings: true },
  { colour: "#e0405f", corners: 12, notch: 0.7, wings: true },
  { colour: "#f7dc8a", corners: 16, notch: 0.62, wings: true },
];

const divisions = 3;
const shortEmblemTiers = [22, 25];

function outline({ corners, notch = 1 }: Gem, radius: number): Vertex[] {
  return times(corners, (corner) => {
    const angle = (2 * Math.PI * corner) / corners;
    const reach = radius * (corner % 2 ? notch : 1);
    return [reach * Math.sin(angle), -reach * Math.cos(angle)];
  });
}

/** Lit from the upper left. */
function facets(gem: Gem, radius: number): string {
  const corners = outline(gem, radius);
  const faces = corners.map((corner, index) => {
    const next = corners[(index + 1) % corners.length]!;
    const light = -(corner[0] + next[0] + corner[1] + next[1]) / (radius * 5) + (index % 2 ? 0.08 : -0.08);
    const fill = light > 0 ? lighten(gem.colour, light) : darken(gem.colour, -light);
    return polygon([[0, 0], corner, next], `fill="${fill}"`);
  });
  return faces.join("");
}

function wings({ colour }: Gem): string {
  const wing = `d="M18-8L46-26 42-6 30 2 42 2 36 16 14 22Z"`;
  return `<path ${wing} fill="${darken(colour, 0.35)}"/><path ${wing} transform="scale(-1 1)" fill="${darken(colour, 0.12)}"/>`;
}

function pips({ colour }: Gem, count: number): string {
  const pip = (index: number) =>
    `<path transform="translate(${(index - (count - 1) / 2) * 17} 42)" d="M0-7L7 0 0 7-7 0Z" fill="${colour}" stroke="${darken(colour, 0.55)}"/>`;
  return times(count, pip).join("");
}

export function rankEmblem(tier: number): Picture {
  const step = tier - lowestRankTier;
  const gem = gems[Math.floor(step / divisions)]!;
  const undivided = gem === gems.at(-1);
  const radius = undivided ? 45 : 35;
  const height = shortEmblemTiers.includes(tier) ? 89 : 96;
  return picture(
    96,
    height,
    `<g transform="translate(48 ${height / 2 - (undivided ? 0 : 6.5)})" stroke-linejoin="round">`,
    gem.wings ? wings(gem) : "",
    polygon(outline(gem, radius), `stroke="${darken(gem.colour, 0.55)}" stroke-width="3"`),
    facets(gem, radius),
    polygon(outline(gem, radius * 0.6), `fill="${darken(gem.colour, 0.72)}"`),
    facets({ ...gem, colour: lighten(gem.colour, 0.35) }, radius * 0.36),
    undivided ? "" : pips(gem, (step % divisions) + 1),
    `</g>`,
  );
}
