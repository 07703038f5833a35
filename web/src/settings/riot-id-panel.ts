import { html, nothing, type TemplateResult } from "lit-html";
import { repeat } from "lit-html/directives/repeat.js";
import type { AccountView, RiotId } from "../api/account";
import type { RiotIdCandidate } from "../api/community";
import { isCommunityBusy, runCommunityAction } from "../state/actions";
import { sessionEnded } from "../state/signals";
import { askToConfirm } from "../ui/dialogs";
import { busyState } from "../ui/busy";
import { checkField, form, submitButton, textField } from "../ui/forms";
import { panel, statusNote } from "../ui/panels";
import { handFocusOnOnce, leftRow } from "../ui/row-handover";

const PANEL = ".riot-ids";

const search = { text: "", candidate: null as RiotIdCandidate | null, consent: false };

function restartSearch(text = ""): void {
  Object.assign(search, { text, candidate: null, consent: false });
}

sessionEnded.on(() => restartSearch());

function fullName({ game_name, tag_line }: RiotId | RiotIdCandidate): string {
  return `${game_name}#${tag_line}`;
}

/**
 * A row's buttons share it, so that a button that leaves hands the focus to the other. The registration's
 * button shares it too: the row that it adds is known by the name before it has an id.
 */
const focusKey = (riotId: RiotId | RiotIdCandidate) => `riot-id:${fullName(riotId)}`;

function select({ rid }: RiotId): void {
  void runCommunityAction(`community_select_${rid}`, { type: "select_riot_id", rid });
}

async function remove(riotId: RiotId, press: Event): Promise<void> {
  const control = press.currentTarget as Element;
  if (!(await askToConfirm(`${fullName(riotId)} の登録を外しますか？`, "外す"))) return;
  // Removing the chosen Riot ID chooses another, a change of account that empties the screen until the
  // account's state is in again.
  const row = control.closest("li")!;
  const left = leftRow(control, PANEL);
  await runCommunityAction(`community_remove_${riotId.rid}`, { type: "remove_riot_id", rid: riotId.rid });
  handFocusOnOnce(left, () => !row.isConnected);
}

function findCandidate({ generation }: AccountView): void {
  restartSearch(search.text);
  void runCommunityAction<RiotIdCandidate>(
    "community_search",
    { type: "search", riot_id: search.text.trim() },
    (state, answer) => {
      if (state.account.generation === generation) search.candidate = answer.data ?? null;
    },
  );
}

function register({ candidate_id }: RiotIdCandidate): void {
  void runCommunityAction(
    "community_confirm_riot_id",
    { type: "confirm_riot_id", candidate_id, consent: true },
    () => restartSearch(),
  );
}

function registeredRow(riotId: RiotId, selected: boolean, offline: boolean): TemplateResult {
  const busy = isCommunityBusy();
  return html`<li data-row-key=${riotId.rid} aria-current=${selected ? "true" : nothing}>
    <div>
      <strong>${fullName(riotId)}</strong>
      <p class="hint">${riotId.region}${selected ? " · 選択中" : ""}</p>
    </div>
    ${
      selected
        ? nothing
        : html`<button
            type="button"
            class="button"
            data-focus-key=${focusKey(riotId)}
            aria-disabled=${busyState(busy)}
            @click=${() => select(riotId)}
          >
            選ぶ
          </button>`
    }
    <button
      type="button"
      class="button danger"
      data-focus-key=${focusKey(riotId)}
      ?disabled=${offline}
      aria-disabled=${busyState(busy)}
      @click=${(press: Event) => remove(riotId, press)}
    >
      外す
    </button>
  </li>`;
}

function candidateCard(candidate: RiotIdCandidate): TemplateResult {
  return html`<div class="callout" role="status">
    <div class="figure">
      <span>登録する Riot ID</span>
      <strong>${fullName(candidate)}</strong>
      <small>リージョン ${candidate.region} · レベル ${candidate.account_level ?? "不明"}</small>
    </div>
    ${checkField({
      label: "この Riot ID の試合データを Ostrel API から取得し、Kivra のサーバーに保存することに同意します",
      name: "consent",
      value: search.consent,
      change: (consent) => (search.consent = consent),
    })}
    <div class="toolbar">
      <button
        type="button"
        class="button primary"
        data-focus-key=${focusKey(candidate)}
        ?disabled=${!search.consent}
        aria-disabled=${busyState(isCommunityBusy())}
        @click=${() => register(candidate)}
      >
        登録
      </button>
    </div>
  </div>`;
}

export function riotIdPanel(account: AccountView): TemplateResult {
  const offline = account.state === "offline_grace";
  const searchDisabled = offline || isCommunityBusy();
  const rows = repeat(
    account.riot_ids,
    ({ rid }) => rid,
    (riotId) => registeredRow(riotId, riotId.rid === account.selected, offline),
  );
  return panel(
    { title: "Riot ID", className: "riot-ids" },
    html`${
      account.riot_ids.length > 0
        ? html`<ul class="row-list">
            ${rows}
          </ul>`
        : statusNote("info", "Riot ID を登録してください。")
    }
    ${form(
      { disabled: searchDisabled, submit: () => findCandidate(account) },
      textField({
        label: "名前#タグ",
        name: "riot_id",
        value: search.text,
        required: true,
        maxLength: 64,
        change: restartSearch,
      }),
      submitButton("検索", { refused: searchDisabled, primary: false }),
    )}
    ${search.candidate && !offline ? candidateCard(search.candidate) : nothing}`,
  );
}
