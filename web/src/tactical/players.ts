import { artUrl, ownEntry } from "../art/lookup";
import type { AbilityArt, TacticalArt } from "../art/tactical-art";
import { asText, readEach } from "./loose-json";
import { slug } from "./wording";

export type Side = "self" | "ally" | "enemy";

export interface Player {
  id: string;
  side: Side;
  agentName: string;
  /** Absent, like the abilities, for an agent that the art data does not know. */
  icon?: string;
  abilities: AbilityArt[];
}

export type Players = ReadonlyMap<string, Player>;

export function readPlayers(list: unknown, art: TacticalArt): Players {
  const entries = readEach(list, (entry) => (asText(entry.id) ? entry : undefined));
  const own = entries.find((entry) => entry.self === true);
  const players = entries.map((entry): Player => {
    const agentSlug = slug(asText(entry.agent));
    const agent = ownEntry(art.agents, agentSlug);
    return {
      id: asText(entry.id),
      side: entry === own ? "self" : own && entry.team === own.team ? "ally" : "enemy",
      agentName: agent?.name ?? asText(entry.agent),
      icon: agent && artUrl(`agent-${agentSlug}.webp`),
      abilities: agent?.abilities ?? [],
    };
  });
  return new Map(players.map((player) => [player.id, player]));
}

/** Someone who is not on the list counts as an enemy, so that hiding the enemies gives nothing away. */
export const sideOf = (players: Players, id: string): Side => players.get(id)?.side ?? "enemy";

export const abilityInSlot = (player: Player | undefined, slot: string) =>
  player?.abilities.find((ability) => ability.slot === slot);
