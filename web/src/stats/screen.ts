import { html, nothing, type TemplateResult } from "lit-html";
import { matchDetail } from "../match/detail";
import { landOnRound } from "../match/rounds-tab";
import { PAGES, STATS_TABS, statsLink, type StatsTab } from "../shell/route";
import type { Screen } from "../shell/screen";
import { choicesOf, linkTabs } from "../ui/controls";
import { pageHeading } from "../ui/panels";
import { selection, type Selection } from "./band";
import { actPicker, modePicker, periodPicker } from "./band-controls";
import { colouredResults } from "./figures";
import { FilterRegistry } from "./lookup";
import { lookupResults } from "./lookup-results";
import { agentsTab } from "./tabs/agents-tab";
import { historyTab } from "./tabs/history-tab";
import { mapsTab } from "./tabs/maps-tab";
import { overviewTab } from "./tabs/overview-tab";
import { seasonTab } from "./tabs/season-tab";
import { weaponsTab } from "./tabs/weapons-tab";

const TABS: Record<StatsTab, (selected: Selection, filters: FilterRegistry) => TemplateResult> = {
  overview: overviewTab,
  history: historyTab,
  agents: agentsTab,
  maps: mapsTab,
  weapons: weaponsTab,
  season: seasonTab,
};

function countLine(tab: StatsTab, { actName, counted, modeMatches }: Selection): unknown {
  if (tab === "season") return `全期間 · ${modeMatches.length}試合`;
  return html`${actName} · ${counted.length}試合 · ${colouredResults(counted)}`;
}

function statistics(tab: StatsTab): TemplateResult {
  const selected = selection();
  const filters = new FilterRegistry();
  const content = TABS[tab](selected, filters);
  return html`${pageHeading(PAGES.stats, countLine(tab, selected), modePicker(selected))}
    <div class="stats-band">
      ${linkTabs({ label: "スタッツの切り口", choices: choicesOf(STATS_TABS), selected: tab, link: statsLink })}
      ${tab === "season" ? nothing : html`<div class="toolbar">${actPicker(selected)}${periodPicker(selected)}</div>`}
    </div>
    ${content}${lookupResults(filters.settle())}`;
}

export const statsScreen: Screen = {
  render: (route) =>
    route.matchId === null ? statistics(route.statsTab) : matchDetail(route.matchId, route),
  land: landOnRound,
};
