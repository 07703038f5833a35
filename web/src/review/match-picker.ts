import { html, nothing, type TemplateResult } from "lit-html";
import { kdaText, outcomeClass, outcomeText, scoreText } from "../format/match";
import { reviewLink } from "../shell/route";
import type { Match } from "../state/data";
import { artImage } from "../ui/art";
import { dropdown } from "../ui/dropdown";

export function matchPicker(matches: Match[], shown: Match): TemplateResult {
  const name = `${shown.map} · ${scoreText(shown.score, "-")} · ${shown.agent}`;
  return dropdown({
    id: "review-match",
    accessibleName: `試合履歴から切り替える（全${matches.length}試合）`,
    label: html`<small>試合を切り替える · 全${matches.length}試合</small> ${name}`,
    title: name,
    options: matches.map((match) => ({ value: match.id, text: option(match) })),
    selected: shown.id,
    opens: "left",
    pick: (id) => (location.hash = reviewLink(id)),
  });
}

function option(match: Match): TemplateResult {
  const rounds = match.roundList?.length;
  return html`<span class="review-option">
    <i class=${outcomeClass(match)}></i>${artImage("agent", match.agent)}
    <span>
      <span><b>${match.map}</b> <small>${match.date} · ${match.mode}</small></span>
      <small>${match.agent} · KDA ${kdaText(match.kda)}</small>
    </span>
    <span>
      <b class=${outcomeClass(match)}>${scoreText(match.score, "-")} ${outcomeText(match)}</b>
      <span>
        ${match.recording ? html`<span class="chip accent">録画</span>` : nothing}
        ${rounds ? html`<span class="chip">${rounds}R</span>` : nothing}
      </span>
    </span>
  </span>`;
}
