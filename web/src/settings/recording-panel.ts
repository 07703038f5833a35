import { html, nothing, type TemplateResult } from "lit-html";
import { live } from "lit-html/directives/live.js";
import type { DesktopState, DesktopStatus, QualityChoices, StorageUi } from "../api/desktop";
import { actionButton } from "../shell/action-buttons";
import { recordingBadge } from "../shell/frame";
import { isPending, runAction } from "../state/actions";
import { desktop } from "../state/desktop";
import { desktopChanged, navigated, redraw } from "../state/signals";
import { choicesOf } from "../ui/controls";
import { checkField, form, numberField, savedNote, selectField, submitButton } from "../ui/forms";
import { icon } from "../ui/icons";
import { panel, statusNote } from "../ui/panels";
import {
  draftOf,
  matchingPreset,
  QUALITY_PRESETS,
  qualityDraft,
  RECORDING_AUDIO,
  RECORDING_MODES,
  settingsOf,
  withMode,
  type QualityDraft,
  type RecordingDraft,
} from "./recording-draft";

const SAVE = "set_recording_settings";

const editor = { unsaved: null as RecordingDraft | null, saved: false, detailsOpen: false };

navigated.on(() => (editor.saved = false));

desktopChanged.on(({ previous }) => {
  const stored = desktop.state?.recording.settings;
  if (!previous || !stored || isPending(SAVE)) return;
  if (JSON.stringify(stored) !== JSON.stringify(previous.recording.settings)) editor.unsaved = null;
});

function edit(draft: RecordingDraft, changes: Partial<RecordingDraft>): void {
  editor.unsaved = { ...draft, ...changes };
  editor.saved = false;
}

function save(): void {
  if (!editor.unsaved) return;
  const settings = settingsOf(editor.unsaved);
  void runAction(SAVE, { action: SAVE, settings }, (state) => {
    state.recording.settings = settings;
    Object.assign(editor, { unsaved: null, saved: true });
  });
}

function videoFields(draft: RecordingDraft, state: DesktopState): TemplateResult {
  const choices = state.quality_choices;
  return html`<div class="field-grid">
    ${selectField({
      label: "録画方式",
      name: "target",
      value: draft.target,
      choices: choicesOf({ window: "VALORANT の窓だけ", primary_monitor: "メインモニター全体" }),
      change: (target) => edit(draft, { target }),
    })}
    ${selectField({
      label: "コーデック",
      name: "codec",
      value: draft.codec,
      choices: choicesOf({ h264: "H.264", av1: "AV1" }).filter(
        ([codec]) => codec !== "av1" || state.av1_available,
      ),
      change: (codec) => edit(draft, { codec }),
    })}
    ${selectField({
      label: "画質",
      name: "preset",
      value: matchingPreset(draft.quality, choices),
      choices: choicesOf({ ...QUALITY_PRESETS, custom: "カスタム" }),
      unselectable: "custom",
      change: (preset) => preset !== "custom" && edit(draft, { quality: qualityDraft(choices[preset]) }),
    })}
  </div>`;
}

/** The browser cannot point at an invalid field that is folded away. */
const unfoldOnInvalid = {
  capture: true,
  handleEvent() {
    editor.detailsOpen = true;
    redraw();
  },
};

function qualityDetails(draft: RecordingDraft, choices: QualityChoices): TemplateResult {
  const field = (name: keyof QualityDraft, label: string) => ({
    label,
    name,
    value: draft.quality[name],
    change: (value: string) => edit(draft, { quality: { ...draft.quality, [name]: value } }),
  });
  return html`<details
    .open=${live(editor.detailsOpen)}
    @toggle=${(event: Event) => (editor.detailsOpen = (event.target as HTMLDetailsElement).open)}
    @invalid=${unfoldOnInvalid}
  >
    <summary>${icon("chevron-right")}画質の詳細</summary>
    <div class="field-grid">
      ${selectField({ ...field("resolution", "解像度"), choices: choices.resolutions.map((text) => [text, text]) })}
      ${numberField({ ...field("fps", "フレームレート（fps）"), range: choices.fps })}
      ${numberField({ ...field("bitrate_kbps", "ビットレート（kbps）"), range: choices.bitrate_kbps })}
    </div>
  </details>`;
}

function checkGroup(legend: string, boxes: TemplateResult[], hint: string): TemplateResult {
  return html`<fieldset class="check-group">
    <legend>${legend}</legend>
    <div>${boxes}</div>
    <p class="hint">${hint}</p>
  </fieldset>`;
}

function audioFields(draft: RecordingDraft): TemplateResult {
  const boxes = choicesOf(RECORDING_AUDIO).map(([name, label]) =>
    checkField({
      label,
      name,
      value: draft.audio[name],
      change: (recorded) => edit(draft, { audio: { ...draft.audio, [name]: recorded } }),
    }),
  );
  return checkGroup("録る音", boxes, "マイクには Windows の既定の入力デバイスを使います。");
}

function modeFields(draft: RecordingDraft): TemplateResult {
  const boxes = choicesOf(RECORDING_MODES).map(([name, label]) =>
    checkField({
      label,
      name,
      value: draft.modes.includes(name),
      change: (recorded) => edit(draft, { modes: withMode(draft.modes, name, recorded) }),
    }),
  );
  return checkGroup(
    "録るモード",
    boxes,
    "選んでいないモードの試合は、モードが分かったら Windows のごみ箱に移します（お気に入りとモードが分からない試合は残します）。",
  );
}

function modeFilterNotes({
  mode_filter_retained_count: retained,
  mode_filter_retry_errors: errors,
}: StorageUi) {
  return [
    ...(retained > 0 ? [`録るモードの選別で、ごみ箱に移せずに残した録画が ${retained} 件あります。`] : []),
    ...errors.map((error) => `ごみ箱に移せず、10 分間隔で再試行します。\n${error}`),
  ].map((text) => statusNote("warn", text));
}

function settingsForm(state: DesktopState, locked: boolean) {
  const { settings, storage } = state.recording;
  if (!settings) return nothing;
  const draft = editor.unsaved ?? draftOf(settings, state.av1_available);
  const disabled = locked || isPending(SAVE);
  return form(
    { className: "stack", disabled, submit: save },
    html`${videoFields(draft, state)} ${qualityDetails(draft, state.quality_choices)} ${audioFields(draft)}
    ${modeFields(draft)} ${storage && modeFilterNotes(storage)}`,
    html`<div class="toolbar">
      ${submitButton(isPending(SAVE) ? "保存中…" : "録画設定を保存", { refused: disabled || !editor.unsaved })}
      ${savedNote(editor.saved && "録画設定を保存しました。")}
    </div>`,
  );
}

function saveFolder(status: DesktopStatus, locked: boolean): TemplateResult {
  return html`<div class="save-folder">
      <h3>録画の保存先</h3>
      <p>${icon("folder")}${status.save_dir}</p>
      <div class="toolbar">
        ${actionButton("choose_save_dir", "保存先を変更", { disabled: locked })}
        ${actionButton("open_save_dir", "フォルダーを開く")}
      </div>
    </div>
    ${status.warnings.map((warning) => statusNote("warn", warning))}`;
}

export function recordingPanel(state: DesktopState): TemplateResult {
  const status = state.recording;
  const writing = status.recording || status.finishing > 0;
  const locked = writing || status.quitting;
  return panel(
    { title: "録画", actions: recordingBadge() },
    html`${writing ? statusNote("info", "録画の保存が終わると変更できます。") : nothing}
    ${settingsForm(state, locked)} ${saveFolder(status, locked)}`,
  );
}
