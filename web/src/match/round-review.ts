import { html, nothing, type TemplateResult } from "lit-html";
import type { Round } from "../api/snapshot";
import { ownEntry } from "../art/lookup";
import { clipGrid } from "../clips/clip-card";
import type { ClipQueue } from "../clips/clip-rules";
import { playClip } from "../clips/playback-dialog";
import { outcomeClass, outcomeText, sideLabel } from "../format/match";
import { isKnown, MISSING, rounded, thousands } from "../format/numbers";
import type { Clip, Match } from "../state/data";
import { weaponArt } from "../stats/combat-parts";
import { figure } from "../stats/figures";
import { icon } from "../ui/icons";
import { panel } from "../ui/panels";
import { bestClip, clipsOfRound } from "./round-clips";
import { roundScore } from "./round-order";

const END_LABELS = { elim: "全滅", bomb: "スパイク爆破", defuse: "スパイク解除", time: "時間切れ" };

function summary({ map, roundList = [] }: Match, round: Round): TemplateResult {
  return html`<header id="round-summary" tabindex="-1">
    <div>
      <p class="hint">${map} · ラウンド ${round.n} · ${sideLabel(round.side)}</p>
      <h2>
        <span class=${outcomeClass(round)}>${outcomeText(round)}</span> ·
        ${ownEntry(END_LABELS, round.end) ?? "その他"}
      </h2>
    </div>
    <strong>${roundScore(roundList.filter(({ n }) => n <= round.n))}</strong>
  </header>`;
}

function ownRecord({ fk, fd, clutch, k, died, dmg, loadout, weapon }: Round): TemplateResult {
  const note = (tone: string, text: string) => html`<span class="chip ${tone}">${text}</span>`;
  const opening = fk ? note("win", "ファーストキル") : fd ? note("loss", "ファーストデス") : nothing;
  return panel(
    {
      title: "自分の記録",
      actions: html`${opening}${clutch ? note("accent", `1対${clutch}クラッチ`) : nothing}`,
    },
    html`<div class="fact-tiles round-facts">
      ${figure("キル / デス", `${rounded(k)} / ${Number(died)}`)} ${figure("ダメージ", rounded(dmg))}
      ${figure("装備額", isKnown(loadout) ? html`${thousands(loadout)}<small> クレジット</small>` : MISSING)}
      ${figure("武器", weapon ? html`<span class="named">${weaponArt(weapon)}${weapon}</span>` : MISSING)}
    </div>`,
  );
}

function videoPanel({ recording }: Round, clips: Clip[], queue: ClipQueue): TemplateResult {
  const best = bestClip(clips);
  const available = best ? `クリップ ${clips.length}本` : recording ? "録画" : "映像なし";
  return panel(
    { title: "映像", actions: html`<span class="chip">${available}</span>` },
    html`<div class="round-video">
      ${best ? html`<button type="button" class="button primary" @click=${(click: Event) => playClip(best, queue, click)}>${icon("play")}このラウンドのクリップ</button>` : nothing}
      ${recording ? html`<a class="button ${best ? "" : "primary"}" href=${recording}>${icon("film")}録画で見る</a>` : nothing}
      ${best || recording ? nothing : html`<p class="muted">このラウンドの映像はありません。</p>`}
    </div>`,
  );
}

export function roundReview(match: Match, round: Round): TemplateResult {
  const queue = () => clipsOfRound(match.id, round.n);
  const clips = queue();
  return html`<section class="stack round-review" aria-label="選んだラウンド">
    ${summary(match, round)}
    <div class="round-review-grid">${ownRecord(round)}${videoPanel(round, clips, queue)}</div>
    ${clips.length > 0 ? html`<div id="round-clips" tabindex="-1">${clipGrid(clips, queue)}</div>` : nothing}
  </section>`;
}
