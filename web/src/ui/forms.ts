import { html, nothing, type TemplateResult } from "lit-html";
import { live } from "lit-html/directives/live.js";
import { redraw } from "../state/signals";
import { busyState } from "./busy";
import type { Choice } from "./controls";
import { icon } from "./icons";

// Every field shows a value of the state and writes each edit back at once, so a redraw never loses one.

interface Field<Value> {
  label: string;
  name: string;
  value: Value;
  change(value: Value): void;
}

function onEdit<Value>(field: Field<Value>, read: (input: HTMLInputElement) => Value) {
  return (event: Event) => {
    const input = event.currentTarget as HTMLInputElement;
    input.setCustomValidity("");
    field.change(read(input));
    redraw();
  };
}

export function textField(
  field: Field<string> & { required?: boolean; maxLength?: number; keyboard?: "email" },
): TemplateResult {
  return html`<label class="field">
    ${field.label}
    <input
      type="text"
      name=${field.name}
      autocomplete="off"
      spellcheck="false"
      inputmode=${field.keyboard ?? nothing}
      maxlength=${field.maxLength ?? nothing}
      ?required=${field.required}
      .value=${live(field.value)}
      @input=${onEdit(field, (input) => input.value)}
    />
  </label>`;
}

/** A required whole number, held as the text that was typed. */
export function numberField(
  field: Field<string> & { range: readonly [min: number, max: number]; suggestions?: readonly number[] },
): TemplateResult {
  const list = field.suggestions ? `${field.name}-suggestions` : nothing;
  return html`<label class="field">
      ${field.label}
      <input
        type="number"
        name=${field.name}
        required
        min=${field.range[0]}
        max=${field.range[1]}
        list=${list}
        .value=${live(field.value)}
        @input=${onEdit(field, (input) => input.value)}
      />
    </label>
    ${field.suggestions && html`<datalist id=${list}>${field.suggestions.map((value) => html`<option value=${value}></option>`)}</datalist>`}`;
}

export function selectField<Value extends string>(
  field: Field<Value> & { choices: readonly Choice<Value>[]; unselectable?: Value },
): TemplateResult {
  return html`<label class="field">
    ${field.label}
    <select name=${field.name} @change=${onEdit(field, (select) => select.value as Value)}>
      ${field.choices.map(
        ([value, text]) =>
          html`<option
            value=${value}
            ?disabled=${value === field.unselectable}
            .selected=${live(value === field.value)}
          >
            ${text}
          </option>`,
      )}
    </select>
    ${icon("chevron-down")}
  </label>`;
}

/** `busy` while the change is on its way: the box keeps the focus and refuses another. */
export function checkField(field: Field<boolean> & { busy?: boolean }): TemplateResult {
  return html`<label class="check">
    <input
      type="checkbox"
      name=${field.name}
      aria-disabled=${busyState(field.busy ?? false)}
      .checked=${live(field.value)}
      @change=${onEdit(field, (input) => input.checked)}
    />
    ${field.label}
  </label>`;
}

/**
 * The fields are disabled while the form is; its buttons, `actions`, lie outside them, so that one that sends
 * the form keeps the focus while its work runs (see `submitButton`).
 */
export function form(
  options: { className?: string; disabled: boolean; submit(form: HTMLFormElement): void },
  fields: TemplateResult,
  actions: TemplateResult,
): TemplateResult {
  const submit = (event: SubmitEvent) => {
    event.preventDefault();
    if (!options.disabled) options.submit(event.currentTarget as HTMLFormElement);
  };
  return html`<form class=${options.className ?? "field-row"} @submit=${submit}>
    <fieldset class="form-fields" ?disabled=${options.disabled}>${fields}</fieldset>
    ${actions}
  </form>`;
}

/** `refused` while the form is disabled or has nothing to send. */
export function submitButton(
  label: string,
  { refused, primary = true }: { refused: boolean; primary?: boolean },
) {
  return html`<button class="button ${primary ? "primary" : ""}" aria-disabled=${busyState(refused)}>
    ${label}
  </button>`;
}

/** Shows why a field is refused, in the browser's own bubble, until the field is edited. */
export function refuseField(form: HTMLFormElement, name: string, reason: string): void {
  const input = form.elements.namedItem(name) as HTMLInputElement;
  input.setCustomValidity(reason);
  input.reportValidity();
}

export function savedNote(text: string | false) {
  return text ? html`<p class="saved-note" role="status">${icon("check")}${text}</p>` : nothing;
}
