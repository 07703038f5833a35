import { html, nothing, type TemplateResult } from "lit-html";
import { accountReset, navigated, redraw } from "../state/signals";
import { icon, type IconName } from "./icons";

export interface DropdownOption {
  value: string;
  text: unknown;
  subText?: unknown;
}

interface Dropdown {
  id: string;
  label: unknown;
  /** The whole label, for one that may be cut. */
  title?: string;
  accessibleName?: string;
  icon?: IconName;
  /** For a filter: whether it is narrowing the list. */
  pressed?: boolean;
  options: readonly DropdownOption[];
  selected: string | null;
  /** Where the menu grows to; "left" suits a button at the right edge. */
  opens?: "left" | "right";
  /** The menu has closed by then, and the page is redrawn afterwards. */
  pick(value: string): void;
}

let openId: string | null = null;

const forgetOpenMenu = () => (openId = null);
navigated.on(forgetOpenMenu);
accountReset.on(forgetOpenMenu);

function setOpen(id: string | null): void {
  openId = id;
  redraw();
}

function focusButton(id: string): void {
  document.getElementById(`dropdown-${id}`)?.focus();
}

export function closeDropdownOnOutsideClick(event: MouseEvent): void {
  const inside = event.composedPath().some((node) => node instanceof Element && node.matches(".dropdown"));
  if (openId !== null && !inside) setOpen(null);
}

/** Says whether one was open. */
export function dismissDropdown(): boolean {
  if (openId === null) return false;
  focusButton(openId);
  setOpen(null);
  return true;
}

function stepThroughMenu(event: KeyboardEvent): void {
  const items = [...(event.currentTarget as Element).querySelectorAll<HTMLElement>("[role=menuitemradio]")];
  const index = items.indexOf(event.target as HTMLElement);
  const next = { ArrowDown: (index + 1) % items.length, ArrowUp: Math.max(index, 0) - 1, Home: 0, End: -1 }[
    event.key
  ];
  if (next === undefined || items.length === 0) return;
  event.preventDefault();
  items.at(next)?.focus();
}

function menu({ id, options, selected, opens = "right", pick }: Dropdown): TemplateResult {
  const choose = (value: string) => {
    focusButton(id);
    openId = null;
    pick(value);
    redraw();
  };
  return html`<div class="dropdown-menu opens-${opens}" role="menu" aria-labelledby="dropdown-${id}">
    ${options.map(
      ({ value, text, subText }) =>
        html`<button
          type="button"
          role="menuitemradio"
          aria-checked=${value === selected}
          @click=${() => choose(value)}
        >
          ${text}${subText ? html`<small>${subText}</small>` : nothing}
        </button>`,
    )}
  </div>`;
}

/** At most one dropdown of the page is open. */
export function dropdown(options: Dropdown): TemplateResult {
  const open = openId === options.id;
  return html`<div class="dropdown" @keydown=${stepThroughMenu}>
    <button
      type="button"
      id="dropdown-${options.id}"
      class="dropdown-button"
      aria-haspopup="menu"
      aria-expanded=${open}
      aria-pressed=${options.pressed ?? nothing}
      aria-label=${options.accessibleName ?? nothing}
      @click=${() => setOpen(open ? null : options.id)}
    >
      ${icon(options.icon)}<span title=${options.title ?? nothing}>${options.label}</span
      >${icon("chevron-down")}
    </button>
    ${open ? menu(options) : nothing}
  </div>`;
}
