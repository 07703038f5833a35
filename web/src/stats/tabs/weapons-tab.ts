import { html, type TemplateResult } from "lit-html";
import { factLine } from "../../format/match";
import { isKnown, percent, withUnit } from "../../format/numbers";
import type { Match } from "../../state/data";
import { ring } from "../../ui/charts";
import { chartPanel, emptyState, panel } from "../../ui/panels";
import type { Selection } from "../band";
import { foes, hitZones, weaponTotals, type Foe, type HitZone, type WeaponTotal } from "../combat";
import { weaponArt, weaponTable, ZONE_COLORS, type WeaponRow } from "../combat-parts";
import { legendKey, LOSS_COLOR, shareBar, WIN_COLOR } from "../figures";
import type { Filter, FilterRegistry } from "../lookup";
import { agentName } from "../match-parts";
import { hitCount, total, totalShots } from "../measures";
import { totalText } from "../totals";
import { summaryBar } from "./summary-bar";

const metres = (distance: number | null) => withUnit(distance, " m", 1);

function weaponRow(
  { name, kills, share, distance, uses }: WeaponTotal<Match>,
  filters: FilterRegistry,
): WeaponRow {
  const filter: Filter = {
    key: `weapon:${name}`,
    title: name,
    lists: "matches",
    entries: () =>
      uses.map(({ match, use }) => ({
        match,
        note: factLine(`${use.kills} キル`, isKnown(use.dist) && `平均 ${metres(use.dist)}`),
      })),
    detail: () => `${kills} キル · 割合 ${percent(share)} · 平均距離 ${metres(distance)}`,
  };
  const label = `${name}のキルを記録した試合を一覧する`;
  const button = filters.button(filter, html`${weaponArt(name)}<b>${name}</b>`, {
    className: "named",
    label,
  });
  return { name: button, kills, share, distance: metres(distance) };
}

function weaponPanel(matches: Match[], filters: FilterRegistry): TemplateResult {
  const title = "武器別のキル";
  const weapons = weaponTotals(matches);
  if (weapons.length === 0) return panel({ title }, emptyState("武器別のキルの記録がありません。"));
  const armedMatches = new Set(weapons.flatMap(({ uses }) => uses.map(({ match }) => match)));
  return panel(
    { title, note: `${armedMatches.size}試合 · ${total(weapons.map(({ kills }) => kills))}キル` },
    weaponTable(
      title,
      { share: "割合", distance: "平均距離" },
      weapons.map((weapon) => weaponRow(weapon, filters)),
    ),
  );
}

function zoneFilter({ zone, label }: HitZone, matches: Match[]): Filter {
  return {
    key: `hit:${zone}`,
    title: `命中部位 · ${label}`,
    lists: "matches",
    entries: () =>
      matches.flatMap((match) => (match.shots?.[zone] ? [{ match, note: `${match.shots[zone]} 発` }] : [])),
  };
}

function hitChart(matches: Match[], filters: FilterRegistry): TemplateResult {
  const title = "命中部位";
  const shots = totalShots(matches);
  const zones = hitZones(shots).map((zone) => ({
    ...zone,
    color: ZONE_COLORS[zone.zone],
    filter: zoneFilter(zone, matches),
  }));
  if (zones.length === 0) return chartPanel({ title }, null);
  const parts = zones.map(({ count, color, filter }) => ({ count, color, action: filters.action(filter) }));
  const rows = zones.map(({ label, count, percent, color, filter }) =>
    filters.button(
      filter,
      html`${legendKey(color, label)}<span class="muted">${count} 発</span><b>${percent}%</b>`,
      { className: "zone-row" },
    ),
  );
  return panel(
    { title, note: `命中 ${hitCount(shots)} 発` },
    html`<div class="ring-row">
      ${ring(parts, totalText("hs", matches), "頭部命中率")}
      <div>${rows}</div>
    </div>`,
  );
}

function foeRow(
  { agent, kills, deaths, meetings }: Foe<Match>,
  scale: number,
  filters: FilterRegistry,
): TemplateResult {
  const filter: Filter = {
    key: `foe:${agent}`,
    title: `対 ${agent}`,
    lists: "matches",
    entries: () =>
      meetings.map(({ match, kills, deaths }) => ({ match, note: `${deaths} デス · ${kills} キル` })),
  };
  const content = html`${agentName(agent)}<b class="negative">${deaths}</b>
    <span class="two-sided"
      >${shareBar(deaths / scale, LOSS_COLOR)}${shareBar(kills / scale, WIN_COLOR)}</span
    >
    <b class="positive">${kills}</b>`;
  return filters.button(filter, content, { className: "foe-row" });
}

function foeChart(matches: Match[], filters: FilterRegistry): TemplateResult {
  const rows = foes(matches);
  const scale = Math.max(1, ...rows.flatMap(({ kills, deaths }) => [kills, deaths]));
  const detailed = matches.filter((match) => match.duels?.length).length;
  return chartPanel(
    { title: "苦手な敵", note: detailed < matches.length && `詳細のある ${detailed} 試合の集計` },
    rows.length > 0 &&
      html`<div class="foe-row eyebrow">
          <span>エージェント</span><span>デス</span><span></span><span>キル</span>
        </div>
        <div class="foe-list">${rows.map((foe) => foeRow(foe, scale, filters))}</div>`,
  );
}

export function weaponsTab(selected: Selection, filters: FilterRegistry): TemplateResult {
  const { counted } = selected;
  return html`${summaryBar(selected)}
    <div class="weapon-stats">
      ${weaponPanel(counted, filters)}
      <div class="stack">${hitChart(counted, filters)}${foeChart(counted, filters)}</div>
    </div>`;
}
