import { html, nothing, type TemplateResult } from "lit-html";
import { data } from "../state/data";
import { redraw } from "../state/signals";
import { actionTabs, choicesOf, segmented, toggle } from "../ui/controls";
import { dropdown } from "../ui/dropdown";
import { icon } from "../ui/icons";
import { GrowingList } from "../ui/growing-list";
import { listRecordings, mayGroupByDay, offeredKinds, type ClipFilters, type CountedDay } from "./clip-list";
import { isHighlight } from "./clip-rules";

const CARDS_PER_STEP = 48;

export const cardList = new GrowingList(CARDS_PER_STEP);

const KINDS = { all: "全種類", auto: "自動クリップ", reel: "キル集", medal: "取り込み" };
const SORTS = { newest: "新しい順", kills: "キルが多い順" };
const ALL_DAYS = "すべての日付";

export const filters: ClipFilters = {
  view: "highlights",
  kind: "all",
  sort: "newest",
  favoritesOnly: false,
  groupByDay: true,
  day: "all",
};

interface Counts {
  days: CountedDay[];
  onAllDays: number;
  listed: number;
}

function choose(change: Partial<ClipFilters>): void {
  Object.assign(filters, change);
  cardList.shrink();
  redraw();
}

export function filterBars(counts: Counts): TemplateResult {
  return html`<div class="clip-bar">
      ${viewTabs()}
      <div class="toolbar">${dayMenu(counts)}<span class="hint">${counts.listed} 件</span></div>
    </div>
    <div class="toolbar">
      ${filters.view === "recordings" ? nothing : clipFilters()}
      ${toggle({
        label: "日付で区切る",
        on: filters.groupByDay,
        disabled: !mayGroupByDay(filters),
        flip: () => choose({ groupByDay: !filters.groupByDay }),
      })}
    </div>`;
}

function viewTabs(): TemplateResult {
  const counted = (name: string, items: unknown[]) => html`${name} <span class="chip">${items.length}</span>`;
  return actionTabs<ClipFilters["view"]>({
    label: "動画の種類",
    choices: [
      ["highlights", counted("見どころ", data.clips.filter(isHighlight))],
      ["all", counted("全クリップ", data.clips)],
      ["recordings", counted("試合動画", listRecordings())],
    ],
    selected: filters.view,
    pick: (view) => choose({ view }),
  });
}

function dayMenu({ days, onAllDays }: Counts): TemplateResult {
  const options = [{ key: "all", label: ALL_DAYS, count: onAllDays }, ...days];
  return dropdown({
    id: "clip-day",
    icon: "calendar",
    accessibleName: "日付で絞り込む",
    label: days.find((day) => day.key === filters.day)?.label ?? ALL_DAYS,
    pressed: filters.day !== "all",
    options: options.map(({ key, label, count }) => ({ value: key, text: label, subText: `${count} 件` })),
    selected: filters.day,
    opens: "left",
    pick: (day) => choose({ day }),
  });
}

function clipFilters(): TemplateResult[] {
  return [
    toggle({
      label: html`${icon("star")}お気に入り`,
      on: filters.favoritesOnly,
      flip: () => choose({ favoritesOnly: !filters.favoritesOnly }),
    }),
    segmented({
      label: "種類で絞り込む",
      choices: offeredKinds().map((kind) => [kind, KINDS[kind]] as const),
      selected: filters.kind,
      pick: (kind) => choose({ kind }),
    }),
    segmented({
      label: "並べ方",
      choices: choicesOf(SORTS),
      selected: filters.sort,
      pick: (sort) => choose({ sort }),
    }),
  ];
}
