import { EVENT_WORDS, type MatchEvent } from "./events";
import type { Players, Side } from "./players";

export const SIDE_WORDS: Record<Side, string> = { self: "自分", ally: "味方", enemy: "敵" };

export function slug(text: string): string {
  return text
    .toLowerCase()
    .replaceAll("/", "")
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-|-$/g, "");
}

export const secondsText = (ms: number) => `${(ms / 1000).toFixed(1)}秒`;

/** "1:05.30" */
export function frameTimeText(seconds: number): string {
  const hundredths = Math.round(seconds * 100);
  return `${Math.floor(hundredths / 6000)}:${((hundredths % 6000) / 100).toFixed(2).padStart(5, "0")}`;
}

function playerName(players: Players, id: string): string {
  const player = players.get(id);
  return player ? `${SIDE_WORDS[player.side]} ${player.agentName}` : "不明";
}

export function sceneTitle(players: Players, event: MatchEvent): string {
  const actor = playerName(players, event.actor);
  if (event.kind === "kill") return `${actor} → ${playerName(players, event.victim)}`;
  return `${actor} · ${event.site && `${event.site} `}${EVENT_WORDS[event.kind]}`;
}

/** "12.3秒の交戦" */
export const sceneMoment = (event: MatchEvent) =>
  `${secondsText(event.relative)}の${EVENT_WORDS[event.kind]}`;
