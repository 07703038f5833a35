import { html, nothing, type TemplateResult } from "lit-html";
import type { Role } from "../../art/agents";
import { statsLink } from "../../shell/route";
import type { Match } from "../../state/data";
import { redraw } from "../../state/signals";
import { artImage } from "../../ui/art";
import type { Selection } from "../band";
import { colouredResults, colouredTotal, shareBar, twoLines } from "../figures";
import { roleGroups } from "../groups";
import { clearLookup } from "../lookup";
import { TOTALS, totalText } from "../totals";

/** The role that the agents tab is narrowed to. */
export const roleFilter = { role: null as Role | null };

export function pickRole(role: Role | null): void {
  roleFilter.role = role;
  clearLookup();
  redraw();
}

function openRole(role: Role): void {
  pickRole(role);
  location.hash = statsLink("agents");
}

function roleFigures(name: string, matches: Match[], withAcs: boolean): TemplateResult {
  return html`<span class="named">${artImage("role", name)}${twoLines(name, `${matches.length}試合`)}</span>
    ${twoLines(colouredTotal("win", matches), matches.length > 0 ? colouredResults(matches) : "記録なし")}
    ${twoLines(colouredTotal("kd", matches), "K/D")}
    ${withAcs ? twoLines(totalText("acs", matches), "ACS") : nothing} ${shareBar(TOTALS.win.of(matches))}`;
}

export function roleTiles({ counted }: Selection): TemplateResult[] {
  return roleGroups(counted).map(
    ({ role, name, matches }) =>
      html`<button
        type="button"
        class="role-tile"
        ?disabled=${matches.length === 0}
        @click=${() => openRole(role)}
      >
        ${roleFigures(name, matches, false)}
      </button>`,
  );
}

export function roleStrip({ counted, roundBased }: Selection): TemplateResult {
  return html`<div class="role-strip" role="group" aria-label="ロール別の成績（押すと絞り込み）">
    ${roleGroups(counted).map(({ role, name, matches }) => {
      const chosen = role === roleFilter.role;
      return html`<button
        type="button"
        class="panel role-card"
        aria-pressed=${chosen}
        ?disabled=${matches.length === 0 && !chosen}
        @click=${() => pickRole(chosen ? null : role)}
      >
        ${roleFigures(name, matches, roundBased)}
      </button>`;
    })}
  </div>`;
}
