import type { Role } from "../src/art/agents";
import type { AgentLook } from "./agent-looks";
import { glyph, type GlyphName } from "./glyph";
import { lettering } from "./lettering";
import { darken, gradient, lighten, picture, type Picture } from "./picture";

/** Also shown cropped to a circle, so the monogram keeps clear of the corners. */
export function agentIcon({ monogram, colour }: AgentLook): Picture {
  return picture(
    96,
    96,
    gradient("tile", colour, darken(colour, 0.62)),
    `<clipPath id="edge"><rect width="96" height="96" rx="10"/></clipPath>`,
    `<g clip-path="url(#edge)"><rect width="96" height="96" fill="url(#tile)"/>`,
    `<path d="M0 0H52L0 78Z" fill="#fff" opacity=".14"/><path d="M96 40V96H59Z" fill="#000" opacity=".2"/></g>`,
    lettering(monogram, 49, 50.5, 46, `fill="${darken(colour, 0.8)}" opacity=".55"`),
    lettering(monogram, 48, 48, 46, `fill="#fff"`),
  );
}

// The left half of each role's headgear, about the axis x = 0; the right half is its mirror image in shadow.
const headgear: Record<Role, { shell: string; visor: string }> = {
  duelist: { shell: "M0 62L-34 88-76 58-66 130-70 200-38 262 0 284Z", visor: "M0 196L-58 160-50 192 0 214Z" },
  initiator: {
    shell: "M0 76L-46 86-68 124-84 140V204L-64 216-36 266 0 280Z",
    visor: "M0 166H-58V196L-16 202 0 190Z",
  },
  controller: {
    shell: "M0 74L-40 80-70 112-84 186-78 246-40 284 0 292Z",
    visor: "M0 140L-38 148-52 184-30 212 0 218Z",
  },
  sentinel: { shell: "M0 78H-42L-72 112V222L-44 272 0 280Z", visor: "M0 164H-56V184H-11V240H0Z" },
};

function mirrored(half: string, lit: string, shaded: string): string {
  return `<path d="${half}" fill="${lit}" stroke="${lit}"/><path d="${half}" transform="scale(-1 1)" fill="${shaded}"/>`;
}

export function agentPortrait({ monogram, colour }: AgentLook, role: Role): Picture {
  const { shell, visor } = headgear[role];
  return picture(
    520,
    472,
    gradient("slab", `${colour}00`, `${colour}90`),
    `<g fill="url(#slab)"><path d="M190 0H380L230 472H40Z"/><path d="M404 0H450L300 472H254Z"/></g>`,
    `<g transform="translate(260)">`,
    `<circle cy="190" r="160" fill="none" stroke="${colour}" stroke-width="3" stroke-dasharray="210 16 8 16" opacity=".7"/>`,
    mirrored("M0 250H-44L-58 304-168 344-204 472H0Z", darken(colour, 0.55), darken(colour, 0.72)),
    mirrored("M-96 314L-178 332-214 418-138 396Z", colour, darken(colour, 0.35)),
    mirrored("M0 344L-54 276-82 312 0 372Z", darken(colour, 0.2), darken(colour, 0.48)),
    mirrored(shell, lighten(colour, 0.08), darken(colour, 0.34)),
    mirrored(visor, "#ffffff", lighten(colour, 0.7)),
    lettering(monogram, 0, 420, 68, `fill="${lighten(colour, 0.8)}"`),
    `</g>`,
  );
}

export function abilityIcon({ colour }: AgentLook, name: GlyphName): Picture {
  return picture(96, 96, glyph(name, 48, 48, 72, lighten(colour, 0.72), 2.1));
}

const roleGlyphs: Record<Role, GlyphName> = {
  duelist: "Swords",
  initiator: "Radar",
  controller: "Cloudy",
  sentinel: "ShieldHalf",
};

/** In a middle tone that reads on both themes. */
export function roleIcon(role: Role): Picture {
  return picture(64, 64, glyph(roleGlyphs[role], 32, 32, 54, "#9680e8"));
}
