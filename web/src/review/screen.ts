import { html, nothing, type TemplateResult } from "lit-html";
import { kdaText, outcomeClass, outcomeText, scoreText } from "../format/match";
import { isKnown } from "../format/numbers";
import { DESCRIPTIONS } from "../shell/render";
import { matchLink, PAGES, type Route } from "../shell/route";
import type { Screen } from "../shell/screen";
import { data, type Match } from "../state/data";
import { redraw } from "../state/signals";
import { selection } from "../stats/band";
import { acsOf } from "../stats/measures";
import { artImage, mapArtStyle } from "../ui/art";
import { choicesOf, segmented } from "../ui/controls";
import { icon } from "../ui/icons";
import { emptyState, pageHeading, statusNote } from "../ui/panels";
import { aiPanel } from "./ai-panel";
import { macroReview, microReview } from "./match-figures";
import { matchPicker } from "./match-picker";
import { review } from "./review-mode";
import { mountTactical, tacticalArea, unmountTactical } from "./tactical-host";

const PICKER_LENGTH = 40;
const MODES = { micro: "ミクロ · 撃ち合い", macro: "マクロ · ラウンド展開" };
const NOT_FOUND = "指定の試合が見つかりません。新しい試合を表示しています。";

export const reviewScreen: Screen = {
  render(route) {
    const { offered, match } = chooseMatch(route);
    const notFound = match && route.matchId !== null && match.id !== route.matchId;
    return html`${pageHeading(PAGES.analysis, DESCRIPTIONS.analysis)}${notFound ? statusNote("warn", NOT_FOUND) : nothing}
    ${match ? matchReview(match, offered) : emptyState("取得済みの試合がありません。", "target")}`;
  },
  afterRender: (route) => mountTactical(chooseMatch(route).match),
  leave: unmountTactical,
};

function chooseMatch({ matchId }: Route): { offered: Match[]; match: Match | undefined } {
  const offered = selection().actMatches.slice(0, PICKER_LENGTH);
  const named = matchId === null ? undefined : data.matchById.get(matchId);
  if (named && !offered.includes(named)) offered.unshift(named);
  return { offered, match: named ?? offered[0] };
}

function matchReview(match: Match, offered: Match[]): TemplateResult {
  return html`<section class="review-match">${matchBanner(match)}${matchPicker(offered, match)}</section>
    ${tacticalArea()}
    <div class="toolbar">${modeSwitch()}</div>
    ${aiPanel(match)} ${review.mode === "micro" ? microReview(match) : macroReview(match)}
    <div class="toolbar">
      <a class="button" href=${matchLink(match.id)}>${icon("chart")}試合詳細</a>
      ${match.recording ? html`<a class="button" href=${match.recording}>${icon("film")}まるごと録画</a>` : nothing}
    </div>`;
}

function matchBanner(match: Match): TemplateResult {
  const acs = acsOf(match);
  return html`<div class="review-banner dark-island" style=${mapArtStyle(match.map)}>
    ${artImage("agent", match.agent)}
    <div>
      <p class="eyebrow">選んだ試合 · ${match.date} · ${match.mode}</p>
      <h2>
        ${match.map} <span class=${outcomeClass(match)}>${scoreText(match.score)} ${outcomeText(match)}</span>
      </h2>
      <p>${match.agent} · KDA ${kdaText(match.kda)}${isKnown(acs) ? ` · ACS ${acs}` : ""}</p>
    </div>
  </div>`;
}

function modeSwitch(): TemplateResult {
  return segmented({
    label: "レビューの種類",
    choices: choicesOf(MODES),
    selected: review.mode,
    pick(mode) {
      review.mode = mode;
      redraw();
    },
  });
}
