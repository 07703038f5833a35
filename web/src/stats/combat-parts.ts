// Small templates for weapons and hit zones.
import { html, type TemplateResult } from "lit-html";
import type { Shots } from "../api/snapshot";
import { statImageUrl } from "../art/lookup";
import { artImage } from "../ui/art";
import { bar } from "../ui/charts";
import { icon } from "../ui/icons";
import type { HitZone } from "./combat";
import { ACCENT_COLOR, NEUTRAL_COLOR, scrollingTable, shareCell, WIN_COLOR } from "./figures";

export const ZONE_COLORS: Record<keyof Shots, string> = {
  head: WIN_COLOR,
  body: ACCENT_COLOR,
  leg: NEUTRAL_COLOR,
};

export function weaponArt(name: string): TemplateResult {
  return html`<span class="weapon-art"
    >${statImageUrl("weapon", name) ? artImage("weapon", name) : icon("target")}</span
  >`;
}

export function hitBar(zones: HitZone[]): TemplateResult {
  return bar(zones.map(({ zone, percent }) => ({ percent, color: ZONE_COLORS[zone] })));
}

export interface WeaponRow {
  name: TemplateResult;
  kills: number;
  share: number;
  distance: string;
}

export function weaponTable(
  label: string,
  headings: { share: string; distance: string },
  rows: WeaponRow[],
): TemplateResult {
  const row = ({ name, kills, share, distance }: WeaponRow) =>
    html`<tr>
      <th scope="row">${name}</th>
      <td class="number"><b>${kills}</b></td>
      <td class="number">${shareCell(share)}</td>
      <td class="number">${distance}</td>
    </tr>`;
  return scrollingTable(
    label,
    html`<table class="table group-table">
      <thead>
        <tr>
          <th>武器</th>
          <th class="number">キル</th>
          <th class="number">${headings.share}</th>
          <th class="number">${headings.distance}</th>
        </tr>
      </thead>
      <tbody>
        ${rows.map(row)}
      </tbody>
    </table>`,
  );
}
