import { html, nothing, type TemplateResult } from "lit-html";
import type { DesktopState, StorageUi } from "../api/desktop";
import { BYTES_PER_GB, gigabytes } from "../format/numbers";
import { isPending, runAction } from "../state/actions";
import { navigated } from "../state/signals";
import { bar } from "../ui/charts";
import { form, numberField, savedNote, submitButton } from "../ui/forms";
import { errorNote, panel, statusNote } from "../ui/panels";

const SAVE = "set_storage_limit";

const limit = { typed: null as string | null, saved: false };

navigated.on(() => (limit.saved = false));

function save(): void {
  if (limit.typed === null) return;
  const gb = Number(limit.typed);
  void runAction(SAVE, { action: SAVE, gb }, ({ recording: { storage } }) => {
    if (storage) storage.limit_gb = gb;
    Object.assign(limit, { typed: null, saved: true });
  });
}

function limitForm(storage: StorageUi, state: DesktopState): TemplateResult {
  const disabled = isPending(SAVE) || state.recording.quitting;
  return form(
    { disabled, submit: save },
    numberField({
      label: "容量の上限（GB）",
      name: "limit_gb",
      value: limit.typed ?? String(storage.limit_gb),
      range: [1, state.max_storage_limit_gb],
      change: (typed) => Object.assign(limit, { typed, saved: false }),
    }),
    submitButton(isPending(SAVE) ? "保存中…" : "上限を保存", { refused: disabled || limit.typed === null }),
  );
}

export function storagePanel(state: DesktopState) {
  const { storage } = state.recording;
  if (!storage) return nothing;
  const usedBytes = storage.used_bytes === null ? null : storage.used_bytes + storage.active_bytes;
  const share = (usedBytes ?? 0) / (storage.limit_gb * BYTES_PER_GB);
  return panel(
    { title: "容量の管理" },
    html`<div class="storage-figures">
        <p class="figure">
          <span>管理対象の使用量</span
          ><strong>${usedBytes === null ? "確認中" : gigabytes(usedBytes)}</strong>
        </p>
        <p class="figure">
          <span>保存先の空き容量</span>
          <strong>${storage.free_bytes === null ? "取得できません" : gigabytes(storage.free_bytes)}</strong>
        </p>
        ${bar([{ percent: Math.min(share, 1) * 100, color: share > 1 ? "var(--salmon)" : "var(--violet)" }])}
      </div>
      ${limitForm(storage, state)} ${savedNote(limit.saved && "容量の上限を保存しました。")}
      <p class="hint">
        上限を超えた分は、VALORANT
        を閉じている間に古い録画から整理します。お気に入りと外部ファイルは残します。クリップとキル集は消さず、上限にも数えません。
      </p>
      ${share > 1 ? statusNote("warn", "管理対象の使用量が上限を超えています。") : nothing}
      ${errorNote(storage.warning)} ${errorNote(storage.cleanup_problem)}`,
  );
}
