import { objectsIn, type Fact, type FactKill, type ReviewMode } from "./ai-result";

/** How the anonymised match names the user, and how the name of every opponent begins. */
const SELF = "自分";
const ENEMY = "敵";

export interface Evidence {
  round: number;
  title: string;
  details: string;
}

/** Null for a fact that names no real round. */
export function describeFact(fact: Fact, mode: ReviewMode): Evidence | null {
  const { round } = fact;
  if (typeof round !== "number" || !Number.isInteger(round) || round < 1) return null;
  const kills: FactKill[] = objectsIn(fact.kill_timeline);
  const details = mode === "micro" ? personalDetails(fact, kills) : teamDetails(fact, kills);
  return {
    round,
    title: `ラウンド ${round}（${fact.won ? "勝利" : "敗北"}）`,
    details: details.filter(Boolean).join(" · "),
  };
}

function personalDetails(fact: Fact, events: FactKill[]): string[] {
  const kills = events.filter((event) => event.killer === SELF);
  const deaths = events.filter((event) => event.victim === SELF);
  const damage = fact.personal?.damage;
  return [
    events.length ? `自分の記録 ${kills.length} キル・${deaths.length} デス` : "",
    distanceText("キル距離", kills),
    distanceText("デス距離", deaths),
    Number.isInteger(damage) ? `ラウンド合計 ${damage} ダメージ` : "",
  ];
}

function distanceText(name: string, events: FactKill[]): string {
  const metres = events.map((event) => event.distance_m).filter(Number.isFinite) as number[];
  if (!metres.length) return "";
  const [nearest, farthest] = [Math.min(...metres), Math.max(...metres)].map(Math.round);
  return `${name} 約${nearest === farthest ? nearest : `${nearest}〜${farthest}`}m`;
}

function teamDetails({ plant_site: site }: Fact, events: FactKill[]): string[] {
  const opener = events[0]?.killer;
  const traders = events.flatMap(({ trade, killer }) => (trade && typeof killer === "string" ? killer : []));
  const enemyTrades = traders.filter((killer) => killer.startsWith(ENEMY)).length;
  return [
    typeof opener !== "string" ? "" : opener.startsWith(ENEMY) ? "敵が先にキル" : "味方が先にキル",
    typeof site === "string" && site ? `${site.toUpperCase()} に設置` : "",
    traders.length ? `トレード 味方${traders.length - enemyTrades}回・敵${enemyTrades}回` : "",
  ];
}
