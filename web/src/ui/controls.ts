import { html, nothing, type TemplateResult } from "lit-html";
import { busyState } from "./busy";

export type Choice<Value> = readonly [value: Value, label: unknown];

interface Choices<Value> {
  /** The group's accessible name. */
  label: string;
  choices: readonly Choice<Value>[];
  selected: Value;
}

interface Picker<Value> extends Choices<Value> {
  pick(value: Value): void;
}

/** The entries of a table of labels, such as `STATS_TABS`, as choices. */
export function choicesOf<Value extends string>(labels: Record<Value, string>): [Value, string][] {
  return Object.entries(labels) as [Value, string][];
}

/**
 * A row of links to the views of one screen, each a stop of the tab order. Space follows a tab as Enter does,
 * as it switches the tabs of `actionTabs`, rather than scroll the page from under it.
 */
export function linkTabs<Value>(tabs: Choices<Value> & { link(value: Value): string }): TemplateResult {
  const followBySpace = (event: KeyboardEvent) => {
    if (event.key !== " " || event.altKey || event.ctrlKey || event.metaKey) return;
    const tab = (event.target as Element).closest("a[href]");
    if (!(tab instanceof HTMLAnchorElement)) return;
    event.preventDefault();
    if (!event.repeat) tab.click();
  };
  return html`<nav class="tabs" aria-label=${tabs.label} @keydown=${followBySpace}>
    ${tabs.choices.map(
      ([value, label]) =>
        html`<a href=${tabs.link(value)} aria-current=${value === tabs.selected ? "page" : nothing}
          >${label}</a
        >`,
    )}
  </nav>`;
}

/**
 * One stop of the tab order, the chosen tab. The arrow keys choose the tab beside it, going round from either
 * end, and Home and End the first and last; the focus goes with the choice.
 */
export function actionTabs<Value>({ label, choices, selected, pick }: Picker<Value>): TemplateResult {
  const moveByKey = (event: KeyboardEvent) => {
    const tabs = [...(event.currentTarget as HTMLElement).querySelectorAll<HTMLElement>('[role="tab"]')];
    const from = tabs.indexOf(event.target as HTMLElement);
    const count = tabs.length;
    const steps: Record<string, number> = {
      ArrowLeft: from - 1 + count,
      ArrowRight: from + 1,
      Home: 0,
      End: -1,
    };
    if (from < 0 || !(event.key in steps)) return;
    const to = (steps[event.key]! + count) % count;
    event.preventDefault();
    pick(choices[to]![0]);
    tabs[to]!.focus();
  };
  return html`<div class="tabs" role="tablist" aria-label=${label} @keydown=${moveByKey}>
    ${choices.map(
      ([value, text]) =>
        html`<button
          type="button"
          role="tab"
          aria-selected=${value === selected}
          tabindex=${value === selected ? 0 : -1}
          @click=${() => pick(value)}
        >
          ${text}
        </button>`,
    )}
  </div>`;
}

/** `refused` while a choice is on its way, or none may be made. */
export function segmented<Value>(options: Picker<Value> & { refused?: boolean }): TemplateResult {
  const { label, choices, selected, refused = false, pick } = options;
  return html`<div class="segmented" role="group" aria-label=${label}>
    ${choices.map(
      ([value, text]) =>
        html`<button
          type="button"
          aria-pressed=${value === selected}
          aria-disabled=${busyState(refused)}
          @click=${() => pick(value)}
        >
          ${text}
        </button>`,
    )}
  </div>`;
}

export function toggle(options: {
  label: unknown;
  on: boolean;
  disabled?: boolean;
  flip(): void;
}): TemplateResult {
  const { label, on, disabled = false, flip } = options;
  return html`<button
    type="button"
    class="toggle"
    aria-pressed=${on && !disabled}
    ?disabled=${disabled}
    @click=${flip}
  >
    ${label}
  </button>`;
}

/** A left click that leaves the browser no other meaning, such as opening a new window. */
export function isPlainClick(event: MouseEvent): boolean {
  return event.button === 0 && !(event.ctrlKey || event.metaKey || event.shiftKey || event.altKey);
}

/** The click handler of a `tr.clickable`: its own controls and text selection keep working. */
export function followRow(hash: string): (event: MouseEvent) => void {
  return (event) => {
    const onControl = (event.target as Element).closest("a, button") !== null;
    if (isPlainClick(event) && !onControl && !getSelection()?.toString()) location.hash = hash;
  };
}
