import { html } from "lit-html";

export type KeyHint = readonly [keys: readonly string[], effect: string];

const PLAYBACK_HINTS: readonly KeyHint[] = [
  [["Space"], "再生／停止"],
  [["←", "→"], "5秒"],
  [["Q", "E"], "前後のキル"],
];

export function keyHints(...further: KeyHint[]) {
  return html`<ul class="media-keys">
    ${[...PLAYBACK_HINTS, ...further].map(
      ([keys, effect]) => html`<li>${keys.map((key) => html`<kbd>${key}</kbd> `)}${effect}</li>`,
    )}
  </ul>`;
}
