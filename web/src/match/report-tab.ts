import { html, nothing, type TemplateResult } from "lit-html";
import type { Duel } from "../api/snapshot";
import { factLine, kdaText } from "../format/match";
import { gainClass, isKnown, MISSING, percentOf, rounded, signed, thousands } from "../format/numbers";
import { reviewLink } from "../shell/route";
import type { Match } from "../state/data";
import { figure, LOSS_COLOR, moreLink, WIN_COLOR } from "../stats/figures";
import { agentName } from "../stats/match-parts";
import { total } from "../stats/measures";
import { metricText } from "../stats/metrics";
import { isRoundBased } from "../stats/modes";
import { bar } from "../ui/charts";
import { emptyState, panel } from "../ui/panels";
import { STORED_ONLY } from "./no-data";

function openingFigure({ fk, fd }: Match): TemplateResult {
  const rate = isKnown(fk) && isKnown(fd) ? percentOf(fk, fk + fd) : MISSING;
  return figure("FK / FD", `${rounded(fk)} / ${rounded(fd)}`, `開幕勝率 ${rate}`);
}

function multiKillFigure({ mk, clutches = [] }: Match): TemplateResult {
  if (!mk) return figure("マルチキル", MISSING);
  const counts = (["5", "4", "3", "2"] as const).map((kills) => `${kills}K ${mk[kills]}`);
  const clutchesWon = clutches.filter((clutch) => clutch.won).length;
  return figure(
    "マルチキル",
    `${total(Object.values(mk))}回`,
    factLine(...counts, `クラッチ勝 ${clutchesWon}`),
  );
}

function perRoundFigures(match: Match): TemplateResult[] {
  return [
    figure("ACS", metricText("acs", match), "平均戦闘スコア"),
    figure("ADR", metricText("adr", match), `DDΔ/R ${signed(match.dd)}`),
    figure("KAST", metricText("kast", match), "キル・アシスト・生存・トレード"),
    openingFigure(match),
    multiKillFigure(match),
    figure("平均装備額", thousands(match.econ), "クレジット / ラウンド"),
  ];
}

function measuresPanel(match: Match): TemplateResult {
  const { matchPlace, teamPlace } = match;
  return panel(
    { title: "この試合の指標", note: match.stored && STORED_ONLY },
    html`<div class="fact-tiles report-metrics">
      ${figure("K / D / A", kdaText(match.kda), `K/D ${metricText("kd", match)}`)}
      ${figure("順位", isKnown(matchPlace) ? `全体 ${matchPlace}位` : MISSING, isKnown(teamPlace) && `チーム ${teamPlace}位`)}
      ${figure("HS%", metricText("hs", match), "命中弾ベース")}
      ${isRoundBased(match.mode) ? perRoundFigures(match) : nothing}
    </div>`,
  );
}

function duelRow({ agent, k, d }: Duel): TemplateResult {
  const share = (count: number, color: string) => ({ percent: (100 * count) / (k + d), color });
  return html`<li class="duel-row">
    ${agentName(agent)}
    <b>${k}K - ${d}D <span class=${gainClass(k - d)}>(${signed(k - d)})</span></b>
    <div title="キル ${k} / デス ${d}">${bar([share(k, WIN_COLOR), share(d, LOSS_COLOR)])}</div>
  </li>`;
}

export function reportTab(match: Match): TemplateResult {
  const { duels = [] } = match;
  return html`<div class="report">
      ${measuresPanel(match)}
      ${panel(
        { title: "対戦相手ごとのキル・デス" },
        duels.length > 0
          ? html`<ul class="duels">
              ${duels.map(duelRow)}
            </ul>`
          : emptyState("対戦表のデータがありません。"),
      )}
    </div>
    <p>${moreLink(reviewLink(match.id), "この試合の試合レビュー")}</p>`;
}
