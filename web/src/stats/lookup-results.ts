import { html, nothing, type TemplateResult } from "lit-html";
import { byId, byNewest, clipsOfMatch, type ClipQueue } from "../clips/clip-rules";
import { playClip, playContinuously } from "../clips/playback-dialog";
import { outcomeClass, outcomeText, scoreText } from "../format/match";
import { rounded } from "../format/numbers";
import { clipsOfRound } from "../match/round-clips";
import { matchLink } from "../shell/route";
import type { Clip, Match } from "../state/data";
import { artImage } from "../ui/art";
import { icon } from "../ui/icons";
import { emptyState, sectionHeading } from "../ui/panels";
import { groupBy } from "./groups";
import { closeLookup, lookupList, type Filter, type LookupEntry } from "./lookup";
import { compareFigures } from "./measures";
import { SIDES } from "./round-groups";

type Result = LookupEntry & { clips: Clip[] };

function clipsOf({ match, round }: LookupEntry): Clip[] {
  if (round) return clipsOfRound(match.id, round.n);
  return clipsOfMatch(match.id)
    .filter((clip) => clip.video)
    .sort((a, b) => compareFigures(a.roundNum, b.roundNum, "ascending") || byNewest(a, b) || byId(a, b));
}

function matchHeading(match: Match): TemplateResult {
  return html`${artImage("agent", match.agent)}
    <a class="lookup-map" href=${matchLink(match.id)}>${match.map}</a>
    <span class="lookup-agent">${match.agent}</span>
    <b class="lookup-score ${outcomeClass(match)}">${scoreText(match.score)} ${outcomeText(match)}</b>
    <span class="hint">${match.date} · ${match.mode}</span>`;
}

function rowHead({ match, round }: Result): TemplateResult {
  if (!round) return matchHeading(match);
  return html`<a class="text-link" href=${matchLink(match.id, "rounds", round.n)}>R${round.n}</a>
    <span class="muted">${round.side ? SIDES[round.side] : "攻守不明"}</span>
    <b class=${outcomeClass(round)}>${outcomeText(round)}</b>
    <span>${rounded(round.k)} キル</span>`;
}

function playButton({ match, round, clips }: Result, queue: ClipQueue): TemplateResult {
  const [first] = clips;
  if (!first) return html`<small class="muted">映像なし</small>`;
  return html`<button
    type="button"
    class="button mini"
    aria-label="${match.map}${round ? ` ラウンド ${round.n}` : ""}のクリップを再生"
    @click=${(click: Event) => playClip(first, queue, click)}
  >
    ${icon("play")}再生 ${clips.length}本
  </button>`;
}

function resultList(results: Result[], queue: ClipQueue, className: string): TemplateResult {
  return html`<ul class=${className}>
    ${results.map((result) => html`<li class="lookup-row">${rowHead(result)}<span class="lookup-note">${result.note}</span>${playButton(result, queue)}</li>`)}
  </ul>`;
}

function matchResults(results: Result[], queue: ClipQueue): TemplateResult {
  const { shown, end } = lookupList.take(results);
  return html`${resultList(shown, queue, "lookup-matches")}${end}`;
}

function roundResults(results: Result[], queue: ClipQueue): TemplateResult {
  const { shown, end } = lookupList.take(groupBy(results, (result) => result.match));
  return html`${shown.map(
    ([match, rounds]) =>
      html`<h3 class="lookup-row">${matchHeading(match)}</h3>
        ${resultList(rounds, queue, "lookup-rounds")}`,
  )}${end}`;
}

export function lookupResults(filter: Filter | undefined): TemplateResult {
  if (!filter) return html`<section id="lookup" hidden></section>`;
  const results = filter.entries().map((entry) => ({ ...entry, clips: clipsOf(entry) }));
  const queue = () => filter.entries().flatMap(clipsOf);
  const withVideo = results.filter((result) => result.clips.length > 0).length;
  const [unit, list] = filter.lists === "rounds" ? ["ラウンド", roundResults] : ["試合", matchResults];
  const playAll = html`<button
    type="button"
    class="button primary"
    @click=${(click: Event) => playContinuously(queue, click)}
  >
    ${icon("play")}続けて再生
  </button>`;
  return html`<section id="lookup" class="panel" aria-labelledby="lookup-title">
    ${sectionHeading({
      title: html`<span id="lookup-title" tabindex="-1">${filter.title}</span>`,
      note: `該当 ${results.length} ${unit}（映像あり ${withVideo}）`,
      actions: html`${withVideo > 0 ? playAll : nothing}<button
          type="button"
          class="button"
          @click=${() => closeLookup(filter)}
        >
          解除
        </button>`,
    })}
    ${filter.detail ? html`<p class="lookup-detail">${filter.detail()}</p>` : nothing}
    ${results.length > 0 ? list(results, queue) : emptyState("該当する記録がありません。")}
  </section>`;
}
