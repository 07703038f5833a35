import { html, nothing } from "lit-html";
import type { Move, Plan } from "../plan";
import { abilityInSlot, type Players } from "../players";
import type { Review } from "../review";
import { frameTimeText, sceneMoment } from "../wording";

function labelled(label: string, text: string) {
  return text
    ? html`<div>
        <h4 class="eyebrow">${label}</h4>
        <p>${text}</p>
      </div>`
    : nothing;
}

function moveItem(players: Players, { actor, to, look, trigger, ability }: Move) {
  const player = players.get(actor);
  const name = `${player?.agentName ?? "不明"}${player?.side === "self" ? "（自分）" : ""}`;
  const route = `${name} → ${to.name}。見る方向 ${look.name}。 ${trigger}`;
  if (!ability) return html`<li>${route}</li>`;
  const abilityName = abilityInSlot(player, ability.slot)?.name ?? ability.slot;
  return html`<li>
    ${route} <strong>${abilityName}</strong> を ${ability.target.name} へ。 ${ability.condition}
  </li>`;
}

function evidenceButton(review: Review) {
  const time = review.evidenceTime;
  if (time === undefined) return nothing;
  return html`<button
    type="button"
    class="button"
    data-tactical="evidence"
    @click=${() => review.showEvidence()}
  >
    根拠の録画 ${frameTimeText(time)}へ
  </button>`;
}

function comparableScene(review: Review, plan: Plan) {
  if (!plan.comparisonScene) return nothing;
  return html`<div class="toolbar">
    <p>${plan.comparisonReason}</p>
    <button
      type="button"
      class="button mini"
      data-tactical="comparison"
      @click=${() => review.showComparableScene()}
    >
      同じ試合の比較場面へ
    </button>
  </div>`;
}

function enemyCandidates({ enemies }: Plan) {
  if (enemies.length === 0) return nothing;
  return html`<h4 class="eyebrow">敵がいる可能性のある地点</h4>
    <ul class="tactical-candidates">
      ${enemies.map(({ place, reason }) => html`<li>${place.name} · ${reason}</li>`)}
    </ul>`;
}

export function planView(review: Review) {
  const { plan, timeline } = review;
  const { scene } = review.playback;
  if (!plan) return nothing;
  if (plan.insufficientVideo) {
    return html`<p class="note warn" role="status">
      この映像ではプレーを判別できませんでした。別の場面を選んでください。
    </p>`;
  }
  return html`<section class="tactical-feedback">
    <header class="section-heading">
      <div>
        <h3>映像と配置からの提案</h3>
        <p>ラウンド ${scene.round} · ${sceneMoment(scene)}に対する提案</p>
      </div>
      ${evidenceButton(review)}
    </header>
    <div class="stack">
      <p>${plan.observation}</p>
      ${labelled("自分の立ち位置", plan.personal)} ${labelled("チームの作戦", plan.decision)}
      ${plan.call ? html`<blockquote>${plan.call}</blockquote>` : nothing}
      ${labelled("切り替え条件", plan.alternative)}
      <p class="hint">${plan.limitation}</p>
      ${comparableScene(review, plan)}
    </div>
    <div class="stack">
      <ol class="tactical-moves">
        ${plan.moves.map((move) => moveItem(timeline.players, move))}
      </ol>
      ${enemyCandidates(plan)}
    </div>
  </section>`;
}
