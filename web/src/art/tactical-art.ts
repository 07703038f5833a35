import { agents, type AbilitySlot, type Agent } from "./agents";
import { chartedMaps, type ChartedMap } from "./maps";

export interface Callout {
  region: string;
  area: string;
  x: number;
  y: number;
  z: number;
}

export interface MapArt extends ChartedMap {
  image: string;
  callouts: Callout[];
}

export interface AbilityArt {
  slot: AbilitySlot;
  name: string;
  image: string;
}

export interface AgentArt {
  name: string;
  abilities: AbilityArt[];
}

export interface TacticalArt {
  maps: Record<string, MapArt>;
  agents: Record<string, AgentArt>;
  /** The game build that the names and transforms describe. */
  version: string;
}

const slotImageNames: Record<AbilitySlot, string> = {
  Q: "ability1",
  E: "ability2",
  C: "grenade",
  X: "ultimate",
  特性: "passive",
};

function mapArt(slug: string, map: ChartedMap): MapArt {
  return { image: `tactic-map-${slug}.webp`, ...map, callouts: [] };
}

function agentArt(slug: string, agent: Agent): AgentArt {
  const abilities = Object.entries(agent.abilities) as [AbilitySlot, string][];
  return {
    name: agent.name,
    abilities: abilities.map(([slot, name]) => ({
      slot,
      name,
      image: `tactic-ability-${slug}-${slotImageNames[slot]}.webp`,
    })),
  };
}

export const tacticalArt: TacticalArt = {
  maps: Object.fromEntries(Object.entries(chartedMaps).map(([slug, map]) => [slug, mapArt(slug, map)])),
  agents: Object.fromEntries(Object.entries(agents).map(([slug, agent]) => [slug, agentArt(slug, agent)])),
  version: "release-13.10-shipping-18-5893614",
};
