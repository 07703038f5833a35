import { html, type TemplateResult } from "lit-html";
import { repeat } from "lit-html/directives/repeat.js";
import type { PlayDay } from "../format/dates";
import { outcomeClass, outcomeText, scoreText } from "../format/match";
import { DESCRIPTIONS } from "../shell/render";
import { PAGES } from "../shell/route";
import type { Screen } from "../shell/screen";
import { data, type Clip, type Match } from "../state/data";
import { groupBy } from "../stats/groups";
import { artImage } from "../ui/art";
import { emptyState, pageHeading } from "../ui/panels";
import { clipCards, clipGrid, recordingGrid } from "./clip-card";
import { cardList, filterBars, filters } from "./clip-filters";
import {
  countDays,
  listClips,
  listRecordings,
  mayGroupByDay,
  offeredKinds,
  onDay,
  type CountedDay,
} from "./clip-list";
import { clipPlayDay, matchPlayDay } from "./clip-rules";
import { NO_MATCH } from "./deletion-target";

/** What differs between the clip views and the recordings. */
interface Listing<Item> {
  items: Item[];
  dayOf(item: Item): PlayDay;
  grid(items: Item[]): unknown;
  gridOfDay(items: Item[]): unknown;
  emptyText: string;
}

const queue = () => onDay(listClips(filters), filters.day, clipPlayDay);

export const clipsScreen: Screen = {
  render() {
    if (!offeredKinds().includes(filters.kind)) filters.kind = "all";
    return html`${pageHeading(PAGES.clips, DESCRIPTIONS.clips)}
    ${filters.view === "recordings" ? filteredList(recordingListing()) : filteredList(clipListing())}`;
  },
};

function clipListing(): Listing<Clip> {
  return {
    items: listClips(filters),
    dayOf: clipPlayDay,
    grid: (clips) => clipGrid(clips, queue),
    gridOfDay: matchGroups,
    emptyText: data.clips.length
      ? "条件に一致する動画がありません。"
      : "表示できるクリップはまだありません。",
  };
}

function recordingListing(): Listing<Match> {
  return {
    items: listRecordings(),
    dayOf: matchPlayDay,
    grid: recordingGrid,
    gridOfDay: recordingGrid,
    emptyText: "再生できる試合の録画はまだありません。",
  };
}

function filteredList<Item>(listing: Listing<Item>): TemplateResult {
  const days = countDays(listing.items, listing.dayOf);
  if (!days.some((day) => day.key === filters.day)) filters.day = "all";
  const items = onDay(listing.items, filters.day, listing.dayOf);
  const bars = filterBars({ days, onAllDays: listing.items.length, listed: items.length });
  if (!items.length) return html`${bars}${emptyState(listing.emptyText, "film")}`;

  const { shown, end } = cardList.take(items);
  const grouped = filters.groupByDay && mayGroupByDay(filters);
  return html`${bars}
    <div class="clip-results">
      ${grouped ? daySections(shown, days, listing) : listing.grid(shown)}${end}
    </div>`;
}

function daySections<Item>(items: Item[], days: CountedDay[], listing: Listing<Item>) {
  const section = ([key, members]: [string, Item[]]) => {
    const day = days.find((candidate) => candidate.key === key)!;
    return html`<section class="clip-day">
      <h2>${day.label} <small>${day.count} 件</small></h2>
      ${listing.gridOfDay(members)}
    </section>`;
  };
  return repeat(
    groupBy(items, (item) => listing.dayOf(item).key),
    ([key]) => key,
    section,
  );
}

/** The matches of a day share its columns: each spans as many as it has clips, the whole row at most. */
function matchGroups(clips: Clip[]) {
  const group = ([matchId, members]: [string, Clip[]]) =>
    html`<section class="clip-group" style="--clips: ${members.length}">
      ${matchHeading(data.matchById.get(matchId))}${clipCards(members, queue, { inMatchGroup: true })}
    </section>`;
  return html`<div class="clip-grid">
    ${repeat(
      groupBy(clips, (clip) => clip.match),
      ([matchId]) => matchId,
      group,
    )}
  </div>`;
}

function matchHeading(match: Match | undefined) {
  if (!match) return html`<h3>${NO_MATCH}</h3>`;
  const clock = match.date.split(" ").at(-1);
  return html`<h3>
    ${artImage("agent", match.agent)}${match.map}
    <small>
      ${match.agent} · ${clock} ·
      <span class=${outcomeClass(match)}>${outcomeText(match)} ${scoreText(match.score)}</span>
    </small>
  </h3>`;
}
