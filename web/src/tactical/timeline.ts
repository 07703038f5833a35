import { ownEntry } from "../art/lookup";
import type { MapArt, TacticalArt } from "../art/tactical-art";
import { readEvent, type MatchEvent } from "./events";
import { asObject, asText, readEach, type JsonObject } from "./loose-json";
import { readPlans, type Plan } from "./plan";
import { readPlayers, type Players } from "./players";
import { readReplay, type Replay } from "./replay";
import { buildRounds, findRoundStarts, type Round, type RoundStart } from "./rounds";
import { slug } from "./wording";

/** Everything that is known about one match. */
export interface Timeline {
  map: MapArt;
  events: MatchEvent[];
  players: Players;
  rounds: Map<number, Round>;
  roundStarts: RoundStart[];
  /** By scene id. Grows with each analysis. */
  plans: Map<string, Plan>;
  abilityCounts: JsonObject;
  replay?: Replay;
  replayNotice: string;
  /** Empty unless the match was played on another patch than the art describes. */
  patchNotice: string;
}

const NO_RECORDS = "この試合では2Dマップを表示できる記録がありません。";
const UNREADABLE_REPLAY = "ダウンロード済みリプレイを読み取れませんでした。試合履歴の配置を表示します。";
const UNMATCHED_ROUND = "このラウンドはリプレイと時刻を照合できません。試合履歴の配置を表示します。";

const lastSegmentSlug = (path: string) => slug(path.slice(path.lastIndexOf("/") + 1));

function findMap(art: TacticalArt, serviceName: string, displayName: string): MapArt | undefined {
  const isNamed = (map: MapArt) =>
    map.name === displayName || lastSegmentSlug(map.internal) === lastSegmentSlug(serviceName);
  const map = ownEntry(art.maps, slug(serviceName)) ?? Object.values(art.maps).find(isNamed);
  // Without a transform every point would fall on the picture's corner.
  return map?.transform.some((term) => term !== 0) ? map : undefined;
}

function patchNotice(matchVersion: string, artVersion: string): string {
  const [played, drawn] = [matchVersion, artVersion].map((version) => /\d+\.\d+/.exec(version)?.[0]);
  return played && drawn && played !== drawn ? `試合のパッチ ${played} · マップ素材 ${drawn}` : "";
}

/** Throws, with a message for the user, when there is nothing to show. */
export function readTimeline(answer: unknown, mapDisplayName: string, art: TacticalArt): Timeline {
  const data = asObject(answer);
  const map = findMap(art, asText(data.map), mapDisplayName);
  const events = readEach(data.events, readEvent);
  if (!map || events.length === 0) throw new Error(NO_RECORDS);
  const replayJson = asText(data.replay_json);
  const replay = readReplay(replayJson, art);
  return {
    map,
    events,
    players: readPlayers(data.players, art),
    rounds: buildRounds(events, replay),
    roundStarts: findRoundStarts(events),
    plans: new Map(readPlans(data.tactical).map((plan) => [plan.scene, plan])),
    abilityCounts: asObject(data.ability_counts),
    replay,
    replayNotice: asText(data.replay_notice) || (replayJson && !replay ? UNREADABLE_REPLAY : ""),
    patchNotice: patchNotice(asText(data.version), art.version),
  };
}

export const eventById = (timeline: Timeline, id: string | undefined) =>
  timeline.events.find((event) => event.id === id);

export const ownPlayerId = (timeline: Timeline) =>
  [...timeline.players.values()].find((player) => player.side === "self")?.id;

export function roundNotice(timeline: Timeline, round: Round): string {
  return (
    timeline.replayNotice || (timeline.replay && round.replayOffset === undefined ? UNMATCHED_ROUND : "")
  );
}

export function abilityCount(
  timeline: Timeline,
  round: number,
  player: string,
  slot: string,
): number | undefined {
  const count = asObject(asObject(timeline.abilityCounts[round])[player])[slot];
  return Number.isInteger(count) ? (count as number) : undefined;
}
