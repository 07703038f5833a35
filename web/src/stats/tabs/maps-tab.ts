import { html, type TemplateResult } from "lit-html";
import { factLine } from "../../format/match";
import type { Match } from "../../state/data";
import { artImage } from "../../ui/art";
import { emptyState, panel } from "../../ui/panels";
import type { Selection } from "../band";
import { colouredResults } from "../figures";
import { mapGroups, type MatchGroup } from "../groups";
import type { Filter, FilterRegistry } from "../lookup";
import { groupSummary, sideSummary, type TotalKey } from "../totals";
import { GroupTable, ROUNDLESS_COLUMNS } from "./group-table";
import { summaryBar } from "./summary-bar";

const TITLE = "マップ別の成績";
const MAP_COLUMNS: TotalKey[] = ["matches", "win", "attack", "defense", "kd", "acs"];

const table = new GroupTable();

function leadingCells({ name, matches }: MatchGroup<Match>, filters: FilterRegistry): TemplateResult {
  const filter: Filter = {
    key: `map:${name}`,
    title: name,
    lists: "matches",
    entries: () => matches.map((match) => ({ match })),
    detail: () =>
      factLine(groupSummary(matches), sideSummary(matches, "attack"), sideSummary(matches, "defense")),
  };
  const content = html`${artImage("map", name, "map-thumb")}<b>${name}</b>`;
  const label = `${name}の${matches.length}試合を一覧する`;
  return html`<th scope="row">${filters.button(filter, content, { className: "named", label })}</th>
    <td>${colouredResults(matches)}</td>`;
}

export function mapsTab(selected: Selection, filters: FilterRegistry): TemplateResult {
  const groups = mapGroups(selected.counted);
  if (groups.length === 0) return emptyState("集計できるマップの記録がありません。", "chart");
  const body = table.render({
    label: TITLE,
    leadingHeadings: ["マップ", "勝敗"],
    leadingCells: (group) => leadingCells(group, filters),
    columns: selected.roundBased ? MAP_COLUMNS : ROUNDLESS_COLUMNS,
    groups,
  });
  return html`${summaryBar(selected)}${panel({ title: TITLE, note: `${groups.length}マップ` }, body)}`;
}
