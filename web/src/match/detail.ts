import { html, type TemplateResult } from "lit-html";
import { outcomeText, scoreText } from "../format/match";
import { DETAIL_TABS, matchLink, reviewLink, statsLink, type DetailTab, type Route } from "../shell/route";
import { data, type Match } from "../state/data";
import { actName } from "../stats/acts";
import { selection } from "../stats/band";
import { choicesOf, linkTabs } from "../ui/controls";
import { dropdown } from "../ui/dropdown";
import { icon } from "../ui/icons";
import { emptyState, pageHeading } from "../ui/panels";
import { reportTab } from "./report-tab";
import { roundsTab } from "./rounds-tab";
import { summaryBand } from "./summary-band";
import { summaryTab } from "./summary-tab";
import { teamsTab } from "./teams-tab";
import { weaponsTab } from "./weapons-tab";

const TITLE = "試合詳細";
const SWITCHER_MATCHES = 8;

const TABS: Record<DetailTab, (match: Match, route: Route) => TemplateResult> = {
  summary: summaryTab,
  rounds: roundsTab,
  report: reportTab,
  teams: teamsTab,
  weapons: weaponsTab,
};

function switcher(open: Match, tab: DetailTab): TemplateResult {
  const recent = selection().actMatches.slice(0, SWITCHER_MATCHES);
  if (!recent.includes(open)) recent.unshift(open);
  return dropdown({
    id: "detail-recent",
    accessibleName: "直近の試合に切り替える",
    label: `${open.date} ${open.map} ${scoreText(open.score, "-")}`,
    options: recent.map((match) => ({
      value: match.id,
      text: `${match.date} ${match.map}`,
      subText: `${scoreText(match.score, "-")} ${outcomeText(match)}`,
    })),
    selected: open.id,
    opens: "left",
    pick: (id) => (location.hash = matchLink(id, tab)),
  });
}

function knownMatch(match: Match, route: Route): TemplateResult {
  const tab = route.detailTab;
  return html`${pageHeading(
    TITLE,
    `${match.mode} · ${match.date} · ${actName(data.seasons, match.season)}`,
    html`${switcher(match, tab)}<a class="button primary" href=${reviewLink(match.id)}
        >${icon("target")}試合レビュー</a
      >`,
  )}
  ${summaryBand(match, tab)}
  ${linkTabs({ label: "試合詳細のタブ", choices: choicesOf(DETAIL_TABS), selected: tab, link: (target) => matchLink(match.id, target) })}
  ${TABS[tab](match, route)}`;
}

export function matchDetail(matchId: string, route: Route): TemplateResult {
  const match = data.matchById.get(matchId);
  return html`<a class="text-link back-link" href=${statsLink("history")}
      >${icon("chevron-left")}戦歴に戻る</a
    >
    ${match ? knownMatch(match, route) : [pageHeading(TITLE), emptyState("指定の試合が見つかりません。", "info")]}`;
}
