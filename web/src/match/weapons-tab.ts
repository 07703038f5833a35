import { html, nothing, type TemplateResult } from "lit-html";
import { percent, percentOf, thousands, withUnit } from "../format/numbers";
import type { Match } from "../state/data";
import { hitZones, weaponTotals, type WeaponTotal } from "../stats/combat";
import { hitBar, weaponArt, weaponTable, ZONE_COLORS } from "../stats/combat-parts";
import { figure, legendKey } from "../stats/figures";
import { hitCount, totalShots } from "../stats/measures";
import { emptyState, panel } from "../ui/panels";
import { noDataPanel, notStored } from "./no-data";

function hitCard(match: Match): TemplateResult {
  const heading = { title: "部位別の命中割合", note: "全武器 · 命中した弾に占める割合" };
  const shots = totalShots([match]);
  const hits = hitCount(shots);
  if (hits === 0) return panel(heading, emptyState("命中部位の記録がありません。"));
  const zones = hitZones(shots);
  const tiles = zones.map(({ zone, label, count }) =>
    figure(legendKey(ZONE_COLORS[zone], label), percentOf(count, hits), `${thousands(count)} ヒット`),
  );
  return panel(
    { ...heading, actions: html`<span class="pill">${thousands(hits)} ヒット</span>`, className: "hit-card" },
    html`${hitBar(zones)}
      <div class="fact-tiles">${tiles}</div>`,
  );
}

function leadingWeapon({ name, kills, share }: WeaponTotal): TemplateResult {
  return html`<section class="panel leading-weapon dark-island">
    <p class="eyebrow">最多キル</p>
    <h2>${name}</h2>
    ${weaponArt(name)}
    <strong>${kills} キル</strong>
    <p class="hint">この試合のキルの ${percent(share)}</p>
  </section>`;
}

function weaponPanel(weapons: WeaponTotal[]): TemplateResult {
  const title = "武器別のキルと交戦距離";
  const rows = weapons.map(({ name, kills, share, uses: [only] }) => ({
    name: html`<span class="named">${weaponArt(name)}<b>${name}</b></span>`,
    kills,
    share,
    distance: withUnit(only?.use.dist, "m", 1),
  }));
  return panel(
    { title, note: "この試合のキルの記録から" },
    weaponTable(title, { share: "キルの割合", distance: "平均の交戦距離" }, rows),
  );
}

export function weaponsTab(match: Match): TemplateResult {
  const weapons = weaponTotals([match]);
  const [leading] = weapons;
  return html`<div class="match-weapons">
      ${hitCard(match)}
      ${leading ? leadingWeapon(leading) : noDataPanel(match.stored ? notStored("武器の記録") : "武器の記録がありません。")}
    </div>
    ${leading ? weaponPanel(weapons) : nothing}`;
}
