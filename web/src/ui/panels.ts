import { html, nothing, type TemplateResult } from "lit-html";
import { icon, type IconName } from "./icons";

export function pageHeading(title: string, description?: unknown, actions?: unknown): TemplateResult {
  return html`<header class="page-heading">
    <div>
      <h1>${title}</h1>
      ${description ? html`<p>${description}</p>` : nothing}
    </div>
    ${actions ? html`<div class="toolbar">${actions}</div>` : nothing}
  </header>`;
}

interface Heading {
  title: unknown;
  note?: unknown;
  actions?: unknown;
}

/** Heads a panel, or a section that lies directly on the page. */
export function sectionHeading({ title, note, actions }: Heading): TemplateResult {
  return html`<header class="section-heading">
    <div>
      <h2>${title}</h2>
      ${note ? html`<p>${note}</p>` : nothing}
    </div>
    ${actions ? html`<div class="toolbar">${actions}</div>` : nothing}
  </header>`;
}

export function panel(heading: Heading & { className?: string }, body: unknown): TemplateResult {
  return html`<section class="panel ${heading.className ?? ""}">${sectionHeading(heading)}${body}</section>`;
}

/** A null body, or an empty list, stands for "nothing to count". */
export function chartPanel(heading: Heading & { className?: string }, body: unknown): TemplateResult {
  const empty = !body || body === nothing || (Array.isArray(body) && body.length === 0);
  return panel(heading, empty ? emptyState("集計できる記録がありません。") : body);
}

export function emptyState(text: unknown, iconName?: IconName): TemplateResult {
  return html`<div class="empty-state">
    ${icon(iconName)}
    <p>${text}</p>
  </div>`;
}

export function loadingState(text = "読み込み中…"): TemplateResult {
  return html`<div class="empty-state" role="status">
    <span class="spinner"></span>
    <p>${text}</p>
  </div>`;
}

export function errorNote(text: string | null | undefined) {
  return text
    ? html`<div class="note warn" role="alert">
        ${icon("warning")}
        <p>${text}</p>
      </div>`
    : nothing;
}

export function statusNote(kind: "info" | "warn", text: unknown, action?: unknown): TemplateResult {
  return html`<div class="note ${kind}" role="status">
    ${icon(kind === "warn" ? "warning" : "info")}
    <p>${text}</p>
    ${action}
  </div>`;
}
