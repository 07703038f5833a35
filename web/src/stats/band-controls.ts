import { html, nothing, type TemplateResult } from "lit-html";
import { data } from "../state/data";
import { segmented, type Choice } from "../ui/controls";
import { dropdown } from "../ui/dropdown";
import { actName, actOptions, type ActOption } from "./acts";
import { pickAct, pickMode, pickPeriod, runningAct, WHOLE_PERIOD, type Selection } from "./band";
import { ALL, countModes, modeLabel } from "./modes";

const ACTS_AS_BUTTONS = 2;
const PERIODS: Choice<number>[] = [
  [WHOLE_PERIOD, "全試合"],
  [20, "20戦"],
  [10, "10戦"],
  [5, "5戦"],
];

const withCount = (name: string, count: number) => html`${name} <small>${count}</small>`;
const actLabel = ({ name, count }: ActOption) => `${name}（${count}試合）`;

export function modePicker({ mode }: Selection): TemplateResult {
  const modes = countModes(data.matches);
  if (modes.length <= 1) return html`<span class="pill">${modeLabel(mode)}</span>`;
  const choices = modes.map(({ mode, count }): Choice<string> => [mode, withCount(mode, count)]);
  choices.push([ALL, withCount("すべて", data.matches.length)]);
  return segmented({ label: "モード", choices, selected: mode, pick: pickMode });
}

function actMenu(acts: ActOption[], selected: string) {
  return {
    options: acts.map(({ id, name, count }) => ({ value: id, text: name, subText: `${count}試合` })),
    selected,
    pick: pickAct,
  };
}

export function actPicker({ act, modeMatches }: Selection): TemplateResult {
  const acts = actOptions(data.seasons, modeMatches, [runningAct(), act]);
  const allTime = { id: ALL, name: actName(data.seasons, ALL), count: modeMatches.length };
  const buttons = [allTime, ...acts.slice(0, ACTS_AS_BUTTONS)];
  const older = acts.slice(ACTS_AS_BUTTONS);
  const chosen = acts.find(({ id }) => id === act) ?? allTime;
  const olderLabel = older.includes(chosen) ? actLabel(chosen) : "過去のアクト";
  return html`<div class="toolbar act-buttons">
      ${segmented({ label: "アクト", choices: buttons.map(({ id, name, count }) => [id, withCount(name, count)]), selected: act, pick: pickAct })}
      ${older.length > 0 ? dropdown({ id: "act", label: olderLabel, pressed: older.includes(chosen), ...actMenu(older, act) }) : nothing}
    </div>
    <div class="act-menu">
      ${dropdown({ id: "act-mobile", label: actLabel(chosen), accessibleName: "アクト", icon: "calendar", opens: "left", ...actMenu([...acts, allTime], act) })}
    </div>`;
}

export function periodPicker({ period }: Selection): TemplateResult {
  return segmented({ label: "集計する試合数", choices: PERIODS, selected: period, pick: pickPeriod });
}
