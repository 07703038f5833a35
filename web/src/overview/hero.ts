import { html, nothing, type TemplateResult } from "lit-html";
import { statImageUrl } from "../art/lookup";
import { clipPosterUrl, matchOf } from "../clips/clip-rules";
import { playClip } from "../clips/playback-dialog";
import { factLine, outcomeClass, outcomeText, scoreText } from "../format/match";
import { duration, isKnown, MISSING, parClass, signed } from "../format/numbers";
import { matchLink } from "../shell/route";
import { data, type Clip, type Match } from "../state/data";
import { clipCount, playMatchClips, rankPointOf, recordingButton } from "../stats/match-parts";
import { artImage, poster } from "../ui/art";
import { icon } from "../ui/icons";
import { featuredClip, shelf } from "./last-play";

function heroFrame(backdrop: unknown, content: TemplateResult): TemplateResult {
  return html`<section class="hero dark-island">
    <div class="hero-backdrop" aria-hidden="true">${backdrop}</div>
    ${content}
  </section>`;
}

function rrGain(match: Match): TemplateResult | null {
  const change = rankPointOf(match)?.change;
  return isKnown(change) ? html`<span class=${parClass(change)}>${signed(change)} RR</span>` : null;
}

function clipHero(clip: Clip, match: Match): TemplateResult {
  const gain = rrGain(match);
  return heroFrame(
    poster(clipPosterUrl(clip), match.map),
    html`<p class="eyebrow">前回のプレイから</p>
      <h2>${match.map}<em>${clip.kills ? `${clip.kills}キル` : clip.title}</em></h2>
      <p class="hero-context">
        ${factLine(clip.round, clip.clutch && `${clip.clutch}クラッチ`, clip.weapon)}
      </p>
      <p class="hint">
        ${match.agent} · ${match.date} ·
        <span class=${outcomeClass(match)}>${outcomeText(match)} ${scoreText(match.score)}</span
        >${gain ? html` · ${gain}` : nothing}
      </p>
      <div class="toolbar">
        <button type="button" class="button primary" @click=${(click: Event) => playClip(clip, shelf, click)}>
          ${icon("play")}${factLine("見どころを再生", isKnown(clip.length) && duration(clip.length))}
        </button>
        <a class="button" href=${matchLink(match.id)}>試合詳細</a>
        ${recordingButton(match)}
      </div>`,
  );
}

function matchHero(match: Match): TemplateResult {
  const portrait = statImageUrl("portrait", match.agent) ? artImage("portrait", match.agent) : nothing;
  const clipsButton = html`<button type="button" class="button" @click=${playMatchClips(match)}>
    ${icon("play")}クリップ
  </button>`;
  return heroFrame(
    html`${poster(null, match.map)}<span class="hero-word">${match.agent}</span>${portrait}`,
    html`<p class="eyebrow">最新の試合</p>
      <h2>${match.map}</h2>
      <p class="hero-score">
        <strong>${scoreText(match.score)}</strong
        ><span class=${outcomeClass(match)}>${outcomeText(match)}</span>${rrGain(match)}
      </p>
      <p class="hint">${match.agent} · ${match.date} · ${match.mode}</p>
      <div class="toolbar">
        <a class="button primary" href=${matchLink(match.id)}>試合詳細を見る</a>
        ${match.recording || clipCount(match) === 0 ? recordingButton(match) : clipsButton}
      </div>`,
  );
}

export function hero(highlights: Clip[]): TemplateResult {
  const clip = featuredClip(highlights);
  const clipMatch = clip && matchOf(clip);
  if (clip && clipMatch) return clipHero(clip, clipMatch);
  const [newest] = data.matches;
  if (newest) return matchHero(newest);
  return heroFrame(
    nothing,
    html`<p class="eyebrow">最新の試合</p>
      <h2>${MISSING}</h2>
      <p class="muted">取得済みの試合がありません。</p>`,
  );
}
