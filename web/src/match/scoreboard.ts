import { html, nothing, type TemplateResult } from "lit-html";
import type { BoardRow } from "../api/snapshot";
import { kdaText } from "../format/match";
import { isKnown, MISSING, parClass, rounded, signed, twoDecimals, withUnit } from "../format/numbers";
import type { Match } from "../state/data";
import { redraw } from "../state/signals";
import { scrollingTable, twoLines } from "../stats/figures";
import { crestOrName } from "../stats/match-parts";
import { compareFigures, killRatio } from "../stats/measures";
import { isRoundBased } from "../stats/modes";
import { artImage } from "../ui/art";
import { segmented } from "../ui/controls";
import { panel } from "../ui/panels";
import { noDataPanel, notStored } from "./no-data";
import { splitTeams } from "./team-comparison";

type Order = "acs" | "team";
type Column = [heading: string, cell: (row: BoardRow) => unknown];

const KILL_COLUMNS: Column[] = [
  ["K / D / A", kdaCell],
  ["+/−", balanceCell],
];
const HEAD_HITS: Column = ["HS%", (row) => withUnit(row.hs, "%")];

const ROUND_COLUMNS: Column[] = [
  ["ランク", (row) => crestOrName(row.rank)],
  ["ACS", (row) => html`<b>${rounded(row.acs)}</b>`],
  ...KILL_COLUMNS,
  ["ADR", (row) => rounded(row.adr)],
  HEAD_HITS,
  ["FK", (row) => rounded(row.fk)],
  ["FD", (row) => rounded(row.fd)],
  ["KAST", (row) => withUnit(row.kast, "%")],
  ["3K+", (row) => rounded(row.mk)],
];

const ROUNDLESS_COLUMNS: Column[] = [
  ["スコア", (row) => html`<b>${rounded(row.score)}</b>`],
  ...KILL_COLUMNS,
  HEAD_HITS,
];

let order: Order = "acs";

function pickOrder(chosen: Order): void {
  order = chosen;
  redraw();
}

function kdaCell({ k, d, a }: BoardRow): unknown {
  const kd = killRatio(k, d);
  return kd === null ? MISSING : twoLines(kdaText([k, d, a]), twoDecimals(kd));
}

function balanceCell({ k, d }: BoardRow): unknown {
  return isKnown(k) && isKnown(d) ? html`<span class=${parClass(k - d)}>${signed(k - d)}</span>` : MISSING;
}

function playerRow(row: BoardRow, columns: Column[]): TemplateResult {
  const badge = (text: string) => html` <span class="chip accent">${text}</span>`;
  const name = html`${row.agent || "不明"}${row.me ? badge("自分") : nothing}${row.party ? badge("PT") : nothing}`;
  return html`<tr class="${row.ally ? "ally" : "enemy"} ${row.me ? "own" : ""}">
    <th scope="row">
      <span class="named">${artImage("agent", row.agent)}${twoLines(name, row.ally ? "味方" : "敵")}</span>
    </th>
    ${columns.map(([, cell]) => html`<td class="number">${cell(row)}</td>`)}
  </tr>`;
}

function boardTable(subject: string, rows: BoardRow[], columns: Column[]): TemplateResult {
  return scrollingTable(
    `${subject}のスコアボード`,
    html`<table class="table">
      <thead>
        <tr>
          <th>エージェント</th>
          ${columns.map(([heading]) => html`<th class="number">${heading}</th>`)}
        </tr>
      </thead>
      <tbody>
        ${rows.map((row) => playerRow(row, columns))}
      </tbody>
    </table>`,
  );
}

function teamTables(rows: BoardRow[], columns: Column[]): TemplateResult {
  const { allies, enemies } = splitTeams(rows);
  return html`<h3 class="ally">味方</h3>
    ${boardTable("味方", allies, columns)}
    <h3 class="enemy">敵</h3>
    ${boardTable("敵", enemies, columns)}`;
}

export function scoreboard({ board = [], mode, stored }: Match): TemplateResult {
  if (board.length === 0)
    return noDataPanel(stored ? notStored("スコアボード") : "この試合のスコアボードは保存されていません。");
  const roundBased = isRoundBased(mode);
  const columns = roundBased ? ROUND_COLUMNS : ROUNDLESS_COLUMNS;
  const merit = roundBased ? "acs" : "score";
  const rows = board.toSorted((a, b) => compareFigures(a[merit], b[merit], "descending"));
  const orderSwitch = segmented<Order>({
    label: "スコアボードの並べ方",
    choices: [
      ["acs", roundBased ? "全員 ACS 順" : "全員 スコア順"],
      ["team", "チーム別"],
    ],
    selected: order,
    pick: pickOrder,
  });
  return panel(
    { title: "スコアボード", actions: orderSwitch, className: "scoreboard dark-island" },
    order === "team" ? teamTables(rows, columns) : boardTable("全員", rows, columns),
  );
}
