import { html, type TemplateResult } from "lit-html";
import { agentRole } from "../../art/lookup";
import { factLine } from "../../format/match";
import type { Match } from "../../state/data";
import { artImage } from "../../ui/art";
import { chartPanel, emptyState, panel } from "../../ui/panels";
import type { Selection } from "../band";
import { twoLines } from "../figures";
import { agentGroups, matchesOfRole, ROLES, type MatchGroup } from "../groups";
import type { Filter, FilterRegistry } from "../lookup";
import { groupSummary, TOTALS, type Sort, type TotalKey } from "../totals";
import { GroupTable, ROUNDLESS_COLUMNS, SMALL_GROUP } from "./group-table";
import { pickRole, roleFilter, roleStrip } from "./roles";
import { summaryBar } from "./summary-bar";

const TITLE = "エージェント別の成績";
const AGENT_COLUMNS: TotalKey[] = ["matches", "win", "kd", "acs", "adr", "dd", "hs", "kast"];

const table = new GroupTable();

function nameCell({ name, matches }: MatchGroup<Match>, filters: FilterRegistry): TemplateResult {
  const filter: Filter = {
    key: `agent:${name}`,
    title: name,
    lists: "matches",
    entries: () => matches.map((match) => ({ match })),
    detail: () => groupSummary(matches),
  };
  const role = agentRole(name);
  const subLine = factLine(role && ROLES[role], matches.length <= SMALL_GROUP && "少数");
  const content = html`${artImage("agent", name)}${twoLines(name, subLine)}`;
  return html`<th scope="row">
    ${filters.button(filter, content, { className: "named", label: `${name} の試合を一覧する` })}
  </th>`;
}

function usageNote({ key, direction }: Sort): string {
  return factLine(
    "ロールを押すと絞り込み · 見出しを押すと並べ替え · 名前を押すと試合一覧",
    `${SMALL_GROUP} 試合以下は「少数」`,
    `並べ方: ${TOTALS[key].label}の${direction === "ascending" ? "低い" : "高い"}順`,
  );
}

function agentsPanel({ counted, roundBased }: Selection, filters: FilterRegistry): TemplateResult {
  const { role } = roleFilter;
  const groups = agentGroups(role ? matchesOfRole(counted, role) : counted);
  const columns = roundBased ? AGENT_COLUMNS : ROUNDLESS_COLUMNS;
  const leadingCells = (group: MatchGroup<Match>) => nameCell(group, filters);
  const body =
    groups.length > 0 &&
    html`${table.render({ label: TITLE, leadingHeadings: ["エージェント"], leadingCells, columns, groups })}
      <p class="panel-foot">${usageNote(table.sort(columns))}</p>`;
  if (!role) return chartPanel({ title: TITLE }, body);
  const clear = html`<button type="button" class="button mini" @click=${() => pickRole(null)}>
    ロール絞り込みを解除
  </button>`;
  return panel(
    { title: `${TITLE}（${ROLES[role]}）`, actions: clear },
    body || emptyState("このロールの試合はありません。"),
  );
}

export function agentsTab(selected: Selection, filters: FilterRegistry): TemplateResult {
  return html`${summaryBar(selected)}${roleStrip(selected)}${agentsPanel(selected, filters)}`;
}
