import { agents } from "../src/art/agents";
import { rankImages, statImages } from "../src/art/name-tables";
import { tacticalArt } from "../src/art/tactical-art";
import { agentLooks } from "./agent-looks";
import { abilityIcon, agentIcon, agentPortrait, roleIcon } from "./agents";
import { mapBanner } from "./map-banners";
import type { Picture } from "./picture";
import { rankEmblem } from "./ranks";
import { tacticalGrid } from "./tactical-grid";
import { weaponIcon } from "./weapons";

/** A picture for every file name that the dashboard's tables can produce. */
export function catalog(): Map<string, Picture> {
  const pictures = new Map<string, Picture>();
  for (const [slug, { role }] of Object.entries(agents)) {
    const look = agentLooks[slug];
    if (!look) throw new Error(`No look for the agent "${slug}"`);
    pictures.set(`agent-${slug}.webp`, agentIcon(look));
    pictures.set(`portrait-${slug}.webp`, agentPortrait(look, role));
    pictures.set(`role-${role}.webp`, roleIcon(role));
    for (const { slot, image } of tacticalArt.agents[slug]!.abilities) {
      const glyph = look.glyphs[slot];
      if (!glyph) throw new Error(`No glyph for ${image}`);
      pictures.set(image, abilityIcon(look, glyph));
    }
  }
  for (const tier of Object.values(rankImages)) pictures.set(`rank-${tier}.webp`, rankEmblem(Number(tier)));
  for (const slug of Object.values(statImages.weapon)) pictures.set(`weapon-${slug}.webp`, weaponIcon(slug));
  for (const slug of Object.values(statImages.map)) pictures.set(`map-${slug}.webp`, mapBanner(slug));
  for (const [slug, { image }] of Object.entries(tacticalArt.maps)) pictures.set(image, tacticalGrid(slug));
  return pictures;
}
