import { html, type TemplateResult } from "lit-html";
import { repeat } from "lit-html/directives/repeat.js";
import type { Match } from "../../state/data";
import { GrowingList } from "../../ui/growing-list";
import { emptyState } from "../../ui/panels";
import { bandChanged, type Selection } from "../band";
import { colouredResults, scrollingTable } from "../figures";
import { HISTORY_COLUMNS, historyRows, historyTable } from "../history-table";
import { ALL } from "../modes";
import { playedDays, type PlayedDay } from "../play-days";
import { summaryBar } from "./summary-bar";

const DAYS_PER_STEP = 8;

const dayList = new GrowingList(DAYS_PER_STEP);
bandChanged.on(() => dayList.shrink());

function dayRows({ label, matches }: PlayedDay<Match>, showMode: boolean): TemplateResult {
  return html`<tbody>
    <tr class="history-day">
      <th colspan=${HISTORY_COLUMNS} scope="rowgroup">
        <b>${label}</b><span class="muted">${matches.length}試合</span
        ><span>${colouredResults(matches)}</span>
      </th>
    </tr>
    ${historyRows(matches, { showMode })}
  </tbody>`;
}

export function historyTab(selected: Selection): TemplateResult {
  const { counted, act, mode } = selected;
  if (counted.length === 0) {
    return emptyState(
      act === ALL ? "表示できる試合がありません。" : "この条件の取得済みの試合はありません。",
      "calendar",
    );
  }
  const { shown, end } = dayList.take(playedDays(counted));
  const days = repeat(
    shown,
    (day) => day.key,
    (day) => dayRows(day, mode === ALL),
  );
  return html`${summaryBar(selected)}
    <section class="panel history-panel">
      ${scrollingTable("日付別の戦歴", historyTable(days))}${end}
    </section>`;
}
