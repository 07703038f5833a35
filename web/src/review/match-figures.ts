import { html, type TemplateResult } from "lit-html";
import type { ReviewScene, RoundResults } from "../api/snapshot";
import { kdaText } from "../format/match";
import { isKnown, MISSING, percentOf } from "../format/numbers";
import { REVIEW_SCENES } from "../overview/review-scenes";
import { matchLink } from "../shell/route";
import type { Match } from "../state/data";
import { figure } from "../stats/figures";
import { isRoundBased } from "../stats/modes";
import { icon } from "../ui/icons";
import { emptyState, panel } from "../ui/panels";
import { replayButton } from "./tactical-host";

const noData = (text: string) => html`<section class="panel">${emptyState(text)}</section>`;

export function microReview(match: Match): TemplateResult[] {
  const scenes = match.review?.micro.scenes ?? [];
  return [
    duelFigures(match),
    sceneList(match, scenes, "自分のデスや開幕の撃ち合いを確認できる場面がありません。"),
  ];
}

function duelFigures({ review, shots, kda }: Match): TemplateResult {
  const hits = review?.micro.hits ?? (shots && ([shots.head, shots.body, shots.leg] as const));
  const openings = review?.micro.openings;
  if (!kda.some(isKnown) && !hits && !openings)
    return noData("この試合には、撃ち合いを集計できる記録がありません。");
  const [head, body, leg] = hits ?? [0, 0, 0];
  return panel(
    { title: "撃ち合いの成績" },
    html`<div class="review-figures">
      ${figure("キル / デス / アシスト", kdaText(kda))}
      ${figure("確認できた初キル / 初デス", openings ? `${openings.kills} / ${openings.deaths}` : MISSING)}
      ${figure("ヘッドショット率", percentOf(head, head + body + leg), hits ? `命中数　頭 ${head} · 胴 ${body} · 脚 ${leg}` : "")}
    </div>`,
  );
}

export function macroReview(match: Match): TemplateResult[] {
  if (!isRoundBased(match.mode)) return [noData(`${match.mode}にはラウンドがありません。`)];
  const macro = match.review?.macro;
  if (!macro?.rounds.played) return [noData("この試合には、勝敗が分かるラウンドの記録がありません。")];

  const record = ({ won, played }: RoundResults) => (played ? `${won} / ${played}` : MISSING);
  const hasOpenings = macro.opening_kill.played + macro.opening_death.played > 0;
  const figures = panel(
    {
      title: "チームのラウンド成績",
      note: hasOpenings
        ? "勝利数 / 確認できたラウンド数"
        : "どちらのチームが先にキルしたか分かるラウンドがありません。",
    },
    html`<div class="review-figures">
      ${figure("ラウンド勝利", record(macro.rounds))}
      ${figure("味方が先にキルした後の勝利", record(macro.opening_kill))}
      ${figure("敵が先にキルした後の勝利", record(macro.opening_death))}
    </div>`,
  );
  if (!hasOpenings) return [figures];
  return [
    figures,
    sceneList(match, macro.scenes, "開幕のキルとラウンド勝敗が逆になったラウンドはありません。"),
  ];
}

function sceneList(match: Match, scenes: ReviewScene[], emptyText: string): TemplateResult {
  const list = html`<ol class="review-scenes">
    ${scenes.map((scene) => sceneRow(match, scene))}
  </ol>`;
  return panel({ title: "見返すラウンド" }, scenes.length ? list : emptyState(emptyText));
}

function sceneRow(match: Match, { round, kind, recording }: ReviewScene): TemplateResult {
  const wentWell = kind === "opening_kill" || kind === "won_after_opening_death";
  return html`<li>
    <b>ラウンド ${round}</b>
    <span class=${wentWell ? "positive" : "negative"}>${REVIEW_SCENES[kind]}</span>
    <div class="toolbar">
      ${replayButton(match, round, kind)}
      <a class="button mini" href=${recording ?? matchLink(match.id, "rounds", round)}>
        ${recording ? html`${icon("play")}録画で見る` : "ラウンド詳細"}
      </a>
    </div>
  </li>`;
}
