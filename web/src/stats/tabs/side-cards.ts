import { html, nothing, type TemplateResult } from "lit-html";
import { factLine } from "../../format/match";
import { percent } from "../../format/numbers";
import { statsLink, type StatsTab } from "../../shell/route";
import type { Match } from "../../state/data";
import { artImage, mapArtStyle, rankCrest } from "../../ui/art";
import { ring } from "../../ui/charts";
import { emptyState, sectionHeading } from "../../ui/panels";
import { selectedRank, WHOLE_PERIOD, type Selection } from "../band";
import { hitZones, weaponTotals } from "../combat";
import { hitBar, weaponArt, ZONE_COLORS } from "../combat-parts";
import {
  colouredResults,
  colouredTotal,
  legendKey,
  LOSS_COLOR,
  moreLink,
  nameLines,
  NEUTRAL_COLOR,
  twoLines,
  WIN_COLOR,
} from "../figures";
import { agentGroups, mapGroups } from "../groups";
import { countResults, totalShots } from "../measures";
import { METRICS } from "../metrics";
import { modeLabel } from "../modes";
import { averageText, TOTALS, totalText } from "../totals";
import { roleTiles } from "./roles";

const GROUPS_SHOWN = 4;
const WEAPONS_SHOWN = 3;
const NO_MATCHES = "試合がありません。";

interface Card {
  title: string;
  label?: string;
  tab: StatsTab;
  linkText?: string;
}

function card(
  { title, label = title, tab, linkText = "すべて見る" }: Card,
  rows: unknown[],
  emptyText = NO_MATCHES,
): TemplateResult {
  return html`<section class="panel side-card" aria-label=${label}>
    ${sectionHeading({ title, actions: moreLink(statsLink(tab), linkText) })}
    ${rows.length > 0 ? html`<div class="side-rows">${rows}</div>` : emptyState(emptyText)}
  </section>`;
}

function winRing(matches: Match[]): TemplateResult {
  const { wins, losses, draws } = countResults(matches);
  const parts = [
    { label: "勝利", count: wins, color: WIN_COLOR },
    { label: "敗北", count: losses, color: LOSS_COLOR },
    ...(draws > 0 ? [{ label: "引き分け", count: draws, color: NEUTRAL_COLOR }] : []),
  ];
  return html`<div class="ring-row">
    ${ring(parts, totalText("win", matches), "勝率")}
    <div>
      <p class="eyebrow">${wins + losses + draws}試合の内訳</p>
      ${parts.map(({ label, count, color }) => html`<p class="legend-row">${legendKey(color, label)}<b>${count}</b></p>`)}
    </div>
  </div>`;
}

function rankCard(selected: Selection): TemplateResult {
  const { actName, mode, period, counted } = selected;
  const rank = selectedRank(selected);
  const rankLine = rank && (rank.rr === null ? "最後に記録されたランク" : `${rank.rr} RR · 現在`);
  return html`<section class="panel side-card rank-card" aria-label="ランクと勝率">
    <div class="rank-identity">
      ${rankCrest(rank?.name)}
      ${nameLines(rank?.name ?? modeLabel(mode), rankLine ?? `${counted.length} 試合の集計`)}
    </div>
    <p class="hint">${factLine(actName, modeLabel(mode), period !== WHOLE_PERIOD && `直近 ${period}`)}</p>
    ${winRing(counted)}
  </section>`;
}

function agentRows({ counted, roundBased }: Selection): TemplateResult[] {
  const metric = roundBased ? METRICS.acs : METRICS.hs;
  return agentGroups(counted)
    .slice(0, GROUPS_SHOWN)
    .map(
      ({ name, matches }) =>
        html`<a class="side-row" href=${statsLink("agents")}>
          <span class="named"
            >${artImage("agent", name)}${nameLines(name, html`${matches.length}試合 · ${colouredTotal("win", matches)}`)}</span
          >
          ${twoLines(totalText("kd", matches), "K/D")}${twoLines(averageText(metric, matches), metric.label)}
        </a>`,
    );
}

function mapRows({ counted }: Selection): TemplateResult[] {
  return mapGroups(counted)
    .slice(0, GROUPS_SHOWN)
    .map(({ name, matches }) => {
      const [attack, defense] = [TOTALS.attack.of(matches), TOTALS.defense.of(matches)];
      const sides =
        attack === null && defense === null ? nothing : ` · 攻 ${percent(attack)} / 守 ${percent(defense)}`;
      return html`<a class="map-row dark-island" href=${statsLink("maps")} style=${mapArtStyle(name)}>
        ${nameLines(name, html`${colouredResults(matches)}${sides}`)}<strong
          >${colouredTotal("win", matches)}</strong
        >
      </a>`;
    });
}

function combatRows({ counted }: Selection): TemplateResult[] {
  const zones = hitZones(totalShots(counted));
  const weapons = weaponTotals(counted)
    .slice(0, WEAPONS_SHOWN)
    .map(
      ({ name, kills, share }) =>
        html`<div class="side-row">
          <span class="named">${weaponArt(name)}${nameLines(name, percent(share))}</span
          >${twoLines(kills, "キル")}
        </div>`,
    );
  if (zones.length === 0) return weapons;
  const legend = zones.map(({ zone, label, percent }) =>
    legendKey(ZONE_COLORS[zone], `${label} ${percent}%`),
  );
  return [
    html`<div class="hit-summary">
      ${hitBar(zones)}
      <p class="legend">${legend}</p>
    </div>`,
    ...weapons,
  ];
}

export function sideCards(selected: Selection): TemplateResult[] {
  return [
    rankCard(selected),
    card(
      { title: "ロール", label: "ロール別の成績", tab: "agents", linkText: "エージェント別へ" },
      roleTiles(selected),
    ),
    card({ title: "よく使うエージェント", tab: "agents" }, agentRows(selected)),
    card({ title: "マップ", label: "マップ別の勝率", tab: "maps" }, mapRows(selected)),
    card(
      { title: "武器・命中", label: "武器と命中部位", tab: "weapons" },
      combatRows(selected),
      "武器・命中の記録がありません。",
    ),
  ];
}
