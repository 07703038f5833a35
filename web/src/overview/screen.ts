import { html, nothing, type TemplateResult } from "lit-html";
import { clipCards } from "../clips/clip-card";
import { playContinuously } from "../clips/playback-dialog";
import { UNKNOWN_DAY_KEY } from "../format/dates";
import { factLine } from "../format/match";
import { withUnit } from "../format/numbers";
import { review } from "../review/review-mode";
import { DESCRIPTIONS } from "../shell/render";
import { PAGES, reviewLink, statsLink } from "../shell/route";
import type { Screen } from "../shell/screen";
import { data, type Clip, type Match } from "../state/data";
import { desktop } from "../state/desktop";
import { selection, type Selection } from "../stats/band";
import { colouredResults, figure, moreLink, scrollingTable } from "../stats/figures";
import { historyRows, historyTable } from "../stats/history-table";
import { countResults, headHitShare } from "../stats/measures";
import { modeLabel } from "../stats/modes";
import { resultsText, TOTALS, totalText } from "../stats/totals";
import { artImage } from "../ui/art";
import { icon } from "../ui/icons";
import { revealFocused, stepAcrossRow } from "../ui/scroll-row";
import { emptyState, pageHeading, panel, sectionHeading } from "../ui/panels";
import { hero } from "./hero";
import { lastPlayDay, shelf } from "./last-play";
import { rankChart } from "./rank-chart";
import { REVIEW_SCENES } from "./review-scenes";

const RECENT_MATCHES = 5;

function heading({ actName, mode }: Selection): TemplateResult {
  const riotId = desktop.state?.account.display_name;
  return pageHeading(
    PAGES.overview,
    DESCRIPTIONS.overview,
    html`<span class="pill" ?hidden=${!riotId}>Riot ID <b class="riot-id">${riotId}</b></span
      ><span class="pill">${actName} · ${modeLabel(mode)}</span>`,
  );
}

function measureCards({ counted, roundBased }: Selection): TemplateResult {
  const matchCount = `${counted.length} 試合`;
  const damageDelta = TOTALS.dd.of(counted);
  const perRound = [
    figure("ACS", totalText("acs", counted), `ADR ${totalText("adr", counted)}`),
    figure(
      "KAST",
      totalText("kast", counted),
      damageDelta === null ? "ラウンド貢献" : `DDΔ ${TOTALS.dd.format(damageDelta)}`,
    ),
  ];
  return html`<div class="measure-cards">
    ${figure("勝率", totalText("win", counted), resultsText({ ...countResults(counted), draws: 0 }))}
    ${figure("K/D", totalText("kd", counted), matchCount)} ${roundBased ? perRound : nothing}
    ${figure("ヘッドショット率", totalText("hs", counted), matchCount)}
  </div>`;
}

function reviewHint(recent: Match[]) {
  const match = recent.find((candidate) => candidate.review?.micro.scenes.length);
  const scene = match?.review?.micro.scenes[0];
  if (!match || !scene) return nothing;
  return html`<section class="panel review-hint">
    ${artImage("map", match.map, "map-thumb")}
    <div>
      <p class="eyebrow">振り返り候補</p>
      <b>${match.map} · ラウンド ${scene.round} · ${REVIEW_SCENES[scene.kind]}</b>
    </div>
    <a class="button" href=${reviewLink(match.id)} @click=${() => (review.mode = "micro")}
      >${icon("target")}試合レビュー</a
    >
  </section>`;
}

function dayLine(matches: Match[]): TemplateResult {
  const figures = factLine(
    `K/D ${totalText("kd", matches)}`,
    `ACS ${totalText("acs", matches)}`,
    `HS ${withUnit(headHitShare(matches), "%")}`,
  );
  return html`${colouredResults(matches)} · ${figures}`;
}

/** One row that scrolls sideways. */
function highlightRow(highlights: Clip[]): TemplateResult {
  return html`<div class="clip-grid" @focusin=${revealFocused} @keydown=${stepAcrossRow}>
    ${clipCards(highlights, shelf)}
  </div>`;
}

function lastPlay(highlights: Clip[]): TemplateResult {
  const day = lastPlayDay();
  const playAll = html`<button
    type="button"
    class="button"
    @click=${(click: Event) => playContinuously(shelf, click)}
  >
    ${icon("play")}この日の見どころを続けて再生
  </button>`;
  return html`<section class="last-play">
    ${sectionHeading({
      title: html`前回のプレイ
        <span class="muted">${day && day.key !== UNKNOWN_DAY_KEY ? day.label : nothing}</span>`,
      note: day ? dayLine(day.matches) : "録画した試合がまだありません",
      actions: html`${highlights.length > 0 ? playAll : nothing}${moreLink("#clips", "クリップ一覧")}`,
    })}
    ${highlights.length > 0 ? highlightRow(highlights) : html`<div class="panel">${emptyState("この日の見どころはありません。")}</div>`}
  </section>`;
}

function recentMatches(recent: Match[]): TemplateResult {
  const title = "最近の試合";
  return panel(
    {
      title,
      note: "すべてのモード · 行を押すと試合詳細",
      actions: moreLink(statsLink("history"), "戦歴を見る"),
    },
    recent.length > 0
      ? scrollingTable(
          title,
          historyTable(
            html`<tbody>
              ${historyRows(recent, { showMode: true })}
            </tbody>`,
          ),
        )
      : emptyState("表示できる試合がありません。"),
  );
}

export const overviewScreen: Screen = {
  render() {
    const selected = selection();
    const highlights = shelf();
    const recent = data.matches.slice(0, RECENT_MATCHES);
    return html`${heading(selected)}
      <div class="overview-feature">${hero(highlights)}${rankChart()}</div>
      ${measureCards(selected)}${reviewHint(recent)}${lastPlay(highlights)}${recentMatches(recent)}`;
  },
};
