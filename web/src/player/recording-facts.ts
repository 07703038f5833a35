import { html, nothing, type TemplateResult } from "lit-html";
import { rankDate, timeOf } from "../format/dates";
import { sideLabel } from "../format/match";
import { MISSING, percent } from "../format/numbers";
import type { ApiSummary, RecordingEntry, RoundSummary } from "./recording-entry";
import { resultBadge } from "./recording-result";

type Fact = TemplateResult | string | null | undefined;

const facts = (items: Fact[]) => items.filter(Boolean).map((item) => html`<span>${item}</span> `);

const figure = (name: string, value: string | number | null | undefined): Fact =>
  value == null ? null : html`${name} <b>${value}</b>`;

export function recordingContext(entry: RecordingEntry) {
  const badge = resultBadge(entry);
  const startedAt = timeOf(entry.record_started_at);
  return html`<div class="recording-context">
    <strong>${entry.map_name || entry.api_summary?.map || "マップ不明"}</strong>
    ${badge ? html`<span class="mp-result chip ${badge.tone}">${badge.text}</span>` : nothing}
    <p class="mp-meta">
      ${facts([
        startedAt === null ? null : rankDate(startedAt),
        entry.mode_name || "不明",
        ...(entry.api_summary ? onlineStatistics(entry.api_summary) : [videoStatistics(entry)]),
      ])}
    </p>
  </div>`;
}

function onlineStatistics(summary: ApiSummary): Fact[] {
  const { kills, deaths, assists, headshot_rate: rate } = summary;
  return [
    summary.agent,
    figure("KDA", [kills, deaths, assists].map((count) => count ?? MISSING).join("/")),
    figure("HS率", rate == null ? null : percent(rate)),
    figure("ACS", summary.acs),
    figure("ADR", summary.adr),
  ];
}

function videoStatistics({ result, stats }: RecordingEntry): Fact {
  if (result?.kda) return figure("KDA", result.kda);
  return stats && figure("K/D", `${stats.kills}/${stats.deaths}`);
}

export function recordingSummary({ api_summary: online, round_summary: rounds }: RecordingEntry) {
  const lines = [shotLine(online), weaponLine(online), rounds ? roundLine(rounds) : []].filter(
    (line) => line.length,
  );
  return lines.length
    ? html`<div class="mp-summary">${lines.map((line) => html`<p>${facts(line)}</p>`)}</div>`
    : nothing;
}

function shotLine({ shots }: ApiSummary = {}): Fact[] {
  if (!shots || shots.head + shots.body + shots.leg === 0) return [];
  return [html`命中 頭 <b>${shots.head}</b> / 胴 <b>${shots.body}</b> / 脚 <b>${shots.leg}</b>`];
}

function weaponLine({ weapons }: ApiSummary = {}): Fact[] {
  return weapons?.length ? ["武器別キル", ...weapons.map(({ name, kills }) => figure(name, kills))] : [];
}

function roundLine(summary: RoundSummary): Fact[] {
  const record = ({ won, lost }: { won: number; lost: number }) => html`<b>${won}</b>勝<b>${lost}</b>敗`;
  const unknown = summary.rounds - summary.won - summary.lost;
  const sides = (["attack", "defense"] as const).map((name) => {
    const side = summary.by_side?.[name];
    return side && html`${sideLabel(name)} ${record(side)}（K<b>${side.kills}</b> / D<b>${side.deaths}</b>）`;
  });
  return [
    html`ラウンド ${record(summary)}${unknown ? html`（不明 <b>${unknown}</b>）` : nothing}`,
    ...sides,
    figure("ファーストキル", summary.first_kills),
    figure("ファーストデス", summary.first_deaths),
  ];
}
