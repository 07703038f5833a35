import { html, nothing, type TemplateResult } from "lit-html";
import type { Match } from "../../state/data";
import { redraw } from "../../state/signals";
import { colouredTotal, scrollingTable, shareCell } from "../figures";
import type { MatchGroup } from "../groups";
import {
  LARGEST_FIRST,
  sortAfterPress,
  sortGroups,
  sortInForce,
  TOTALS,
  totalText,
  type Sort,
  type TotalKey,
} from "../totals";

export const ROUNDLESS_COLUMNS: TotalKey[] = ["matches", "win", "kd", "hs"];

/** So few matches say too little to be coloured as good or bad. */
export const SMALL_GROUP = 2;

const SORT_MARKS = { ascending: "▲", descending: "▼" };

interface Content {
  label: string;
  /** The headings of the columns that `leadingCells` fills. */
  leadingHeadings: string[];
  leadingCells(group: MatchGroup<Match>): TemplateResult;
  columns: TotalKey[];
  groups: MatchGroup<Match>[];
}

function cellContent(key: TotalKey, matches: Match[]): unknown {
  const judged = matches.length > SMALL_GROUP && ["win", "attack", "defense", "dd"].includes(key);
  const text = judged ? colouredTotal(key, matches) : totalText(key, matches);
  return key === "win" ? shareCell(TOTALS.win.of(matches), text) : text;
}

/** A table of groups of matches that remembers how it is sorted. */
export class GroupTable {
  private chosenSort = LARGEST_FIRST;

  sort(columns: TotalKey[]): Sort {
    return sortInForce(this.chosenSort, columns);
  }

  render({ label, leadingHeadings, leadingCells, columns, groups }: Content): TemplateResult {
    const sort = this.sort(columns);
    const row = (group: MatchGroup<Match>) =>
      html`<tr>
        ${leadingCells(group)}
        ${columns.map((key) => html`<td class="number ${key === sort.key ? "sorted" : ""}">${cellContent(key, group.matches)}</td>`)}
      </tr>`;
    return scrollingTable(
      label,
      html`<table class="table group-table">
        <thead>
          <tr>
            ${leadingHeadings.map((heading) => html`<th>${heading}</th>`)}${columns.map((key) => this.heading(key, sort))}
          </tr>
        </thead>
        <tbody>
          ${sortGroups(groups, sort).map(row)}
        </tbody>
      </table>`,
    );
  }

  private heading(key: TotalKey, sort: Sort): TemplateResult {
    const { label } = TOTALS[key];
    const direction = key === sort.key ? sort.direction : undefined;
    const press = () => {
      this.chosenSort = sortAfterPress(sort, key);
      redraw();
    };
    return html`<th class="number" aria-sort=${direction ?? nothing}>
      <button type="button" title="${label}で並べ替え" @click=${press}>
        ${label}<span aria-hidden="true">${direction ? SORT_MARKS[direction] : "↕"}</span>
      </button>
    </th>`;
  }
}
