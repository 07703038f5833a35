// The reverse lookup: a figure can be pressed to list the matches or rounds behind it.
import { html, nothing, type TemplateResult } from "lit-html";
import type { Round } from "../api/snapshot";
import type { Match } from "../state/data";
import { accountReset, redraw } from "../state/signals";
import { GrowingList } from "../ui/growing-list";
import { bandChanged } from "./band";

const MATCHES_PER_STEP = 20;

export interface LookupEntry {
  match: Match;
  round?: Round;
  note?: string;
}

export interface Filter {
  /** Such as "agent:ジェット" or "side:attack:win". */
  key: string;
  title: string;
  lists: "matches" | "rounds";
  /** Asked only of the chosen filter, like `detail`. */
  entries(): LookupEntry[];
  detail?(): string;
}

let chosenKey: string | null = null;

export const lookupList = new GrowingList(MATCHES_PER_STEP);

export function clearLookup(): void {
  chosenKey = null;
}

bandChanged.on(clearLookup);
accountReset.on(clearLookup);

function toggleFilter(key: string): void {
  chosenKey = key === chosenKey ? null : key;
  lookupList.shrink();
  redraw();
  document.getElementById("lookup-title")?.focus({ preventScroll: true });
  if (chosenKey !== null) document.getElementById("lookup")?.scrollIntoView({ block: "start" });
}

export function closeLookup({ key }: Filter): void {
  clearLookup();
  redraw();
  document.querySelector<HTMLElement>(`[data-focus-key="${CSS.escape(key)}"]`)?.focus();
}

/**
 * The filters that one drawing of a tab offers. They must be made while the tab is built: inside a
 * lazy directive such as `repeat` they would come too late for `settle`.
 */
export class FilterRegistry {
  private readonly filters = new Map<string, Filter>();

  /** For a part of a bar or a ring. */
  action(filter: Filter): { label: string; run(): void } {
    this.filters.set(filter.key, filter);
    return { label: filter.title, run: () => toggleFilter(filter.key) };
  }

  button(filter: Filter, content: unknown, { className = "", label = "" } = {}): TemplateResult {
    return html`<button
      type="button"
      class="filter ${className}"
      data-focus-key=${filter.key}
      title=${filter.title}
      aria-label=${label || nothing}
      aria-pressed=${filter.key === chosenKey}
      @click=${this.action(filter).run}
    >
      ${content}
    </button>`;
  }

  /** Call once the tab is built: a choice that it no longer offers is dropped. */
  settle(): Filter | undefined {
    const chosen = chosenKey === null ? undefined : this.filters.get(chosenKey);
    if (!chosen) clearLookup();
    return chosen;
  }
}
