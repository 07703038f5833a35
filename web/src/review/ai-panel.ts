import { html, nothing, type TemplateResult } from "lit-html";
import type { AccountView } from "../api/account";
import { actionButton } from "../shell/action-buttons";
import { matchLink } from "../shell/route";
import type { Match } from "../state/data";
import { busyState } from "../ui/busy";
import { errorNote, panel, statusNote } from "../ui/panels";
import { aiJobOf, mayStartAiReview, runAiReview, type AiJob } from "./ai-job";
import type { AiFindings, Fact, Finding } from "./ai-result";
import { describeFact } from "./evidence";
import { isPlaying, reviewingAccount } from "./permissions";
import { review } from "./review-mode";
import { replayButton } from "./tactical-host";

const HEADING = { title: "AI 試合レビュー", className: "ai-review" };

/** The button that asks for the review hands the focus on to the heading of the review that comes. */
const FOCUS_KEY = "ai-review";

const reviewTitle = (title: string) => html`<span data-focus-key=${FOCUS_KEY} tabindex="-1">${title}</span>`;

export function aiPanel(match: Match) {
  const account = reviewingAccount(match);
  if (!account) return nothing;
  if (!account.age_confirmed) {
    const actions = actionButton("community_confirm_age", "私は18歳以上です");
    return panel({ ...HEADING, note: "AI レビューは18歳以上が利用できます。", actions }, nothing);
  }
  const job = aiJobOf(match);
  if (typeof job?.result !== "object") return offer(match, job);
  if (job.result.form === "findings") return findingsPanel(match, account, job.result);
  return panel(
    { ...HEADING, title: reviewTitle("保存済みの AI レビュー") },
    html`<p class="ai-summary">${job.result.summary}</p>`,
  );
}

function offer(match: Match, job: AiJob | null): TemplateResult {
  const note = isPlaying()
    ? "VALORANT を閉じると実行できます。"
    : "匿名化した試合データを Gemini に送り、個人とチームの講評を作ります。";
  const label = job?.loading
    ? "AI が分析中…"
    : job?.result === "processing"
      ? "分析結果を確認"
      : "AI で試合を分析";
  const actions = html`${job?.loading ? html`<span class="spinner"></span>` : nothing}
    <button
      type="button"
      class="button primary"
      data-focus-key=${FOCUS_KEY}
      ?disabled=${!mayStartAiReview(match) && !job?.loading}
      aria-disabled=${busyState(Boolean(job?.loading))}
      @click=${() => runAiReview(match)}
    >
      ${label}
    </button>`;
  return panel({ ...HEADING, note, actions }, errorNote(job?.error));
}

function findingsPanel(match: Match, account: AccountView, { rid, findings }: AiFindings): TemplateResult {
  const subject = account.riot_ids.find((riotId) => riotId.rid === rid);
  // The rounds on this page are seen through the selected Riot ID.
  const linked = rid === account.selected;
  return panel(
    {
      ...HEADING,
      title: reviewTitle(HEADING.title),
      note: subject && `講評の視点 ${subject.game_name}#${subject.tag_line}`,
    },
    html`${linked ? nothing : statusNote("info", "講評の Riot ID に切り替えると、根拠のラウンドを開けます。")}
    ${findings[review.mode].map((finding) => findingCard(finding, linked ? match : null))}`,
  );
}

function findingCard(
  { title, evidence, judgement, nextTry }: Finding,
  linkedMatch: Match | null,
): TemplateResult {
  return html`<article class="ai-finding">
    <h3>${title}</h3>
    <ul aria-label="根拠の試合記録">
      ${evidence.map((fact) => evidenceItem(fact, linkedMatch))}
    </ul>
    <div>
      <p><span class="eyebrow">振り返る観点</span> ${judgement}</p>
      <p class="ai-proposal"><span class="eyebrow">AI の提案</span> ${nextTry}</p>
    </div>
  </article>`;
}

function evidenceItem(fact: Fact, linkedMatch: Match | null) {
  const evidence = describeFact(fact, review.mode);
  if (!evidence) return nothing;
  const { round, title, details } = evidence;
  const heading = linkedMatch?.roundList?.some(({ n }) => n === round)
    ? html`<a class="text-link" href=${matchLink(linkedMatch.id, "rounds", round)}>${title}</a
        >${replayButton(linkedMatch, round)}`
    : html`<b>${title}</b>`;
  return html`<li>${heading}${details ? html`<p class="hint">${details}</p>` : nothing}</li>`;
}
