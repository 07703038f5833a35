import { html, nothing } from "lit-html";
import { rounded } from "../../format/numbers";
import { rankCrest } from "../../ui/art";
import { selectedRank, type Selection } from "../band";
import { colouredResults, colouredTotal, figure, twoLines } from "../figures";
import { openingDuels, TOTALS, totalText, type TotalKey } from "../totals";

function rankBlock(selected: Selection) {
  const rank = selectedRank(selected);
  if (!rank) return nothing;
  return html`<div class="named">
    ${rankCrest(rank.name)}${twoLines(rank.name, rank.rr === null ? "" : `${rank.rr} RR`)}
  </div>`;
}

export function summaryBar(selected: Selection) {
  const { counted, roundBased } = selected;
  if (counted.length === 0) return nothing;
  const total = (key: TotalKey) => figure(TOTALS[key].label, totalText(key, counted));
  const { kills, deaths } = openingDuels(counted);
  const perRound = [
    total("acs"),
    total("adr"),
    total("kast"),
    figure(TOTALS.dd.label, colouredTotal("dd", counted)),
    kills === null && deaths === null ? nothing : figure("FK/FD", `${rounded(kills)} / ${rounded(deaths)}`),
  ];
  return html`<section class="panel summary-bar" aria-label="選択中の成績サマリー">
    ${rankBlock(selected)}
    ${figure("勝率", html`${totalText("win", counted)} <small>${colouredResults(counted)}</small>`)}
    ${total("kd")}${roundBased ? perRound : nothing}${total("hs")}
  </section>`;
}
