import { html, nothing, type TemplateResult } from "lit-html";
import type { Round } from "../api/snapshot";
import { outcomeClass, outcomeText } from "../format/match";
import { matchLink, type Route } from "../shell/route";
import type { Match } from "../state/data";
import { page } from "../state/page";
import { accountReset, redraw } from "../state/signals";
import { isRoundBased } from "../stats/modes";
import { icon } from "../ui/icons";
import { panel } from "../ui/panels";
import { noDataPanel, notStored } from "./no-data";
import { clipsOfRound } from "./round-clips";
import { neighbourRound, pickRound, roundForKey, roundScore, splitHalves } from "./round-order";
import { roundReview } from "./round-review";

/** By match id. */
const chosenRounds = new Map<string, number>();
accountReset.on(() => chosenRounds.clear());

function chosenButton(): HTMLElement | null {
  return document.querySelector('.round-choice[aria-pressed="true"]');
}

function revealChosenRound(): void {
  const button = chosenButton();
  const strip = button?.closest(".round-plot");
  if (!button || !strip) return;
  const [inner, outer] = [button.getBoundingClientRect(), strip.getBoundingClientRect()];
  if (inner.left >= outer.left && inner.right <= outer.right) return;
  strip.scrollLeft += (inner.left + inner.right - outer.left - outer.right) / 2;
}

function chooseRound(match: Match, { n }: Round): void {
  page.route = { ...page.route, round: n };
  history.replaceState(null, "", matchLink(match.id, "rounds", n));
  redraw();
  revealChosenRound();
}

function roundChoice(match: Match, round: Round, chosen: boolean): TemplateResult {
  const hasVideo = round.recording || clipsOfRound(match.id, round.n).length > 0;
  const moveByKey = (event: KeyboardEvent) => {
    const target = roundForKey(match.roundList ?? [], round.n, event.key);
    if (!target) return;
    event.preventDefault();
    chooseRound(match, target);
    chosenButton()?.focus({ preventScroll: true });
  };
  return html`<button
    type="button"
    class="round-choice ${outcomeClass(round)}"
    aria-label="ラウンド${round.n} ${outcomeText(round)}${hasVideo ? " · 映像あり" : ""}"
    aria-pressed=${chosen}
    tabindex=${chosen ? 0 : -1}
    @click=${() => chooseRound(match, round)}
    @keydown=${moveByKey}
  >
    <span>${round.n}${hasVideo ? icon("film") : nothing}</span>
  </button>`;
}

function stepper(match: Match, rounds: Round[], chosen: Round): TemplateResult {
  const stepButton = (step: number, content: TemplateResult) => {
    const target = neighbourRound(rounds, chosen.n, step);
    const move = () => {
      if (!target) return;
      chooseRound(match, target);
      // At either end this button has just been disabled, and would swallow the keys.
      if (!neighbourRound(rounds, target.n, step)) chosenButton()?.focus({ preventScroll: true });
    };
    return html`<button type="button" class="button mini" ?disabled=${!target} @click=${move}>
      ${content}
    </button>`;
  };
  return html`<div class="toolbar round-stepper trailing" role="group" aria-label="前後のラウンド">
    ${stepButton(-1, html`${icon("chevron-left")}前へ`)}<b>R${chosen.n}</b>${stepButton(1, html`次へ${icon("chevron-right")}`)}
  </div>`;
}

function timeline(match: Match, rounds: Round[], chosen: Round): TemplateResult {
  const halves = splitHalves(rounds).map(
    (half) =>
      html`<div class="round-half" style="--round-count: ${half.rounds.length}">
        <h3><span>${half.title}</span><b>${roundScore(half.rounds)}</b></h3>
        ${half.rounds.map((round) => roundChoice(match, round, round === chosen))}
      </div>`,
  );
  return panel(
    { title: "ラウンドタイムライン", note: `${rounds.length} ラウンド` },
    html`<div class="round-timeline">
        <div class="round-lanes" aria-hidden="true">
          <span class="win">勝利</span><span class="loss">敗北</span>
        </div>
        <div class="round-plot" role="group" aria-label="ラウンドを選ぶ（左右の矢印キーで移動）">
          ${halves}
        </div>
      </div>
      <footer class="panel-foot">
        <span>${icon("film")} 映像あり（クリップか録画）</span>${stepper(match, rounds, chosen)}
      </footer>`,
  );
}

export function roundsTab(match: Match, route: Route): TemplateResult {
  if (!isRoundBased(match.mode)) return noDataPanel(`${match.mode}にはラウンドがありません。`);
  const rounds = match.roundList ?? [];
  const chosen = pickRound(rounds, [route.round, chosenRounds.get(match.id)]);
  if (!chosen)
    return noDataPanel(match.stored ? notStored("ラウンドの記録") : "この試合のラウンドの記録はありません。");
  chosenRounds.set(match.id, chosen.n);
  return html`${timeline(match, rounds, chosen)}${roundReview(match, chosen)}`;
}

export function landOnRound(route: Route): boolean {
  revealChosenRound();
  const area = document.getElementById("round-clips") ?? document.getElementById("round-summary");
  if (route.round === null || !area) return false;
  area.scrollIntoView({ block: "nearest" });
  area.focus({ preventScroll: true });
  return true;
}
