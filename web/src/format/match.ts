import { MISSING, type MaybeNumber } from "./numbers";

type Figures = readonly MaybeNumber[] | null | undefined;

function joinFigures(figures: Figures, count: number, joiner: string): string {
  return Array.from({ length: count }, (_, index) => figures?.[index] ?? MISSING).join(joiner);
}

/** "13 : 9" */
export function scoreText(score: Figures, joiner = " : "): string {
  return joinFigures(score, 2, joiner);
}

/** "21 / 14 / 5" */
export function kdaText(kda: Figures): string {
  return joinFigures(kda, 3, " / ");
}

export function sideLabel(side: string | null | undefined): string {
  if (side === "attack") return "攻撃";
  return side === "defense" ? "防衛" : "攻守不明";
}

interface MatchResult {
  won?: boolean | null;
  draw?: boolean | null;
}

/** The class that colours a result; draws and undetermined results stay neutral. */
export function outcomeClass({ won, draw }: MatchResult): "win" | "loss" | "" {
  if (draw || won == null) return "";
  return won ? "win" : "loss";
}

export function outcomeText(result: MatchResult): string {
  if (result.draw) return "引き分け";
  return { win: "勝利", loss: "敗北", "": "結果不明" }[outcomeClass(result)];
}

export function matchLabel(match: { map: string; mode: string; date: string }): string {
  return `${match.map} · ${match.mode} · ${match.date}`;
}

/** Joins the facts that are known. */
export function factLine(...facts: (string | false | null | undefined)[]): string {
  return facts.filter(Boolean).join(" · ");
}
