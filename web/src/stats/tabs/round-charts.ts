import { html, nothing, type TemplateResult } from "lit-html";
import { percentOf } from "../../format/numbers";
import type { Match } from "../../state/data";
import { bar } from "../../ui/charts";
import { chartPanel } from "../../ui/panels";
import type { Selection } from "../band";
import { LOSS_COLOR, WIN_COLOR } from "../figures";
import type { Filter, FilterRegistry } from "../lookup";
import { ALL, COMPETITIVE } from "../modes";
import { detailedMatches, ROUND_GROUPS, splitRounds, type RoundGroup, type RoundPart } from "../round-groups";

const GROUPS_WITH_LOSS_BAR = ["side", "clutch"];

function outcomeFilter({ key, label, rounds }: RoundPart<Match>, won: boolean): Filter {
  return {
    key: `${key}:${won ? "win" : "loss"}`,
    title: `${label} · ${won ? "勝ったラウンド" : "負けたラウンド"}`,
    lists: "rounds",
    entries: () => rounds.filter(({ round }) => round.won === won),
  };
}

function partRow(part: RoundPart<Match>, group: RoundGroup, filters: FilterRegistry): TemplateResult {
  const { key, label, rounds, wins } = part;
  const losses = rounds.length - wins;
  const [won, lost] = [outcomeFilter(part, true), outcomeFilter(part, false)];
  const share = (count: number, color: string, filter: Filter) => ({
    percent: (100 * count) / rounds.length,
    color,
    action: filters.action(filter),
  });
  const shares = [share(wins, WIN_COLOR, won)];
  if (GROUPS_WITH_LOSS_BAR.includes(group.key)) shares.push(share(losses, LOSS_COLOR, lost));
  return html`<div class="round-part">
    ${filters.button({ key, title: label, lists: "rounds", entries: () => rounds }, html`<span>${label}</span><strong>${percentOf(wins, rounds.length)}</strong>`, { className: "round-part-rate" })}
    ${bar(shares)} ${filters.button(won, `${wins} 勝`, { className: "positive" })}
    ${filters.button(lost, `${losses} 敗`, { className: "negative" })}
  </div>`;
}

export function roundCharts({ counted, mode, roundBased }: Selection, filters: FilterRegistry) {
  const detailed = detailedMatches(counted, mode);
  if (!roundBased || detailed.length === 0) return nothing;
  const note =
    detailed.length < counted.length &&
    `詳細のある${mode === ALL ? `${COMPETITIVE} ` : ""}${detailed.length} 試合`;
  const chart = (group: RoundGroup) => {
    const parts = splitRounds(detailed, group);
    const foot = group.note ? html`<p class="panel-foot">${group.note}</p>` : nothing;
    const body =
      parts.some(({ rounds }) => rounds.length > 0) &&
      html`${parts.map((part) => partRow(part, group, filters))}${foot}`;
    return chartPanel({ title: group.title, note }, body);
  };
  return html`<div class="chart-pairs">${ROUND_GROUPS.map(chart)}</div>`;
}
