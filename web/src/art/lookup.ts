// The tables are served as scripts of their own, so the other bundles reach them through globals and treat a
// missing one as empty.
import type { Role } from "./agents";
import type { ArtKind } from "./name-tables";
import type { TacticalArt } from "./tactical-art";

declare global {
  var statImages: Record<ArtKind, Record<string, string>> | undefined;
  var rankImages: Record<string, string> | undefined;
  var agentRoles: Record<string, Role> | undefined;
  var kivraTacticalArt: TacticalArt | undefined;
}

/** The entry under exactly this key; a name such as "constructor" finds nothing. */
export function ownEntry<T>(table: Record<string, T> | undefined, key: string): T | undefined {
  return table && Object.hasOwn(table, key) ? table[key] : undefined;
}

export const artUrl = (image: string) => `/dashboard-art/${image}`;

export function statImageUrl(kind: ArtKind, displayName: string): string | undefined {
  const slug = ownEntry(globalThis.statImages?.[kind], displayName);
  return slug && artUrl(`${kind}-${slug}.webp`);
}

export function rankImageUrl(displayName: string): string | undefined {
  const tier = ownEntry(globalThis.rankImages, displayName);
  return tier && artUrl(`rank-${tier}.webp`);
}

export const agentRole = (displayName: string) => ownEntry(globalThis.agentRoles, displayName);

export const loadedTacticalArt = (): TacticalArt =>
  globalThis.kivraTacticalArt ?? { maps: {}, agents: {}, version: "" };
