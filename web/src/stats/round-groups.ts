// The ways in which the round charts slice the rounds of a selection.
import type { Match, Round, Side } from "../api/snapshot";
import { isKnown } from "../format/numbers";
import { ALL, COMPETITIVE, isRoundBased } from "./modes";

export const SIDES: Record<Side, string> = { attack: "攻め", defense: "守り" };

const HALF_BUY_CREDITS = 2000;
const FULL_BUY_CREDITS = 3900;

export interface RoundGroup {
  key: string;
  title: string;
  note?: string;
  /** Labels by part, in the order shown. */
  parts: Record<string, string>;
  partOf(round: Round): string | null;
}

export const ROUND_GROUPS: RoundGroup[] = [
  { key: "side", title: "攻め・守りの勝率", parts: SIDES, partOf: (round) => round.side },
  {
    key: "opening",
    title: "先手・後手",
    note: "本人が最初にキル／デスしたラウンド",
    parts: { kill: "先手", death: "後手" },
    partOf: ({ fk, fd }) => (fk ? "kill" : fd ? "death" : null),
  },
  {
    key: "clutch",
    title: "クラッチ",
    parts: { one: "1対1", two: "1対2", more: "1対3以上" },
    partOf({ clutch }) {
      if (!clutch) return null;
      return clutch === 1 ? "one" : clutch === 2 ? "two" : "more";
    },
  },
  {
    key: "economy",
    title: "装備額別の勝率",
    parts: { eco: "エコ 2,000未満", half: "ハーフ 2,000〜3,899", full: "フルバイ 3,900以上" },
    partOf({ loadout }) {
      if (!isKnown(loadout)) return null;
      return loadout < HALF_BUY_CREDITS ? "eco" : loadout < FULL_BUY_CREDITS ? "half" : "full";
    },
  },
];

export interface PlayedRound<M extends Match = Match> {
  match: M;
  round: Round;
}

export interface RoundPart<M extends Match = Match> {
  key: string;
  label: string;
  rounds: PlayedRound<M>[];
  wins: number;
}

/** Rounds of different modes do not compare, so a selection of all modes takes the competitive ones. */
export function detailedMatches<M extends Match>(matches: M[], mode: string): M[] {
  return matches.filter(
    (match) =>
      (mode === ALL ? match.mode === COMPETITIVE : isRoundBased(match.mode)) && match.roundList?.length,
  );
}

export function splitRounds<M extends Match>(matches: M[], group: RoundGroup): RoundPart<M>[] {
  const parts = new Map<string | null, RoundPart<M>>();
  for (const [part, label] of Object.entries(group.parts)) {
    parts.set(part, { key: `${group.key}:${part}`, label, rounds: [], wins: 0 });
  }
  for (const match of matches) {
    for (const round of match.roundList ?? []) {
      const part = parts.get(group.partOf(round));
      if (!part) continue;
      part.rounds.push({ match, round });
      if (round.won) part.wins++;
    }
  }
  return [...parts.values()];
}
