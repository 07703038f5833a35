import { html, nothing } from "lit-html";
import type { SceneAnalysis } from "../scene-analysis";
import { busyState } from "../../ui/busy";
import { focusAfterLoad } from "./focus-handover";

const [PREVIEW, SEND, PLAN] = [
  '[data-tactical="preview"]',
  '[data-tactical="send"]',
  '[data-tactical="plan"]',
];

function previewArea(analysis: SceneAnalysis, url: string) {
  return html`<div class="tactical-preview">
    <video src=${url} controls playsinline aria-label="Geminiに送る映像のプレビュー"></video>
    <div>
      <p>
        Geminiに送る範囲です。無音で、ミニマップとアビリティ欄を使用します。名前や通知が映っていないことを確認してください。
      </p>
      <button
        type="button"
        class="button primary"
        data-tactical="send"
        aria-disabled=${busyState(analysis.busy)}
        @click=${(press: Event) => focusAfterLoad(press, analysis.send(), [SEND, PLAN, PREVIEW])}
      >
        この映像を使って分析
      </button>
    </div>
  </div>`;
}

export function analysisView(analysis: SceneAnalysis) {
  const { obstacle, busy, preview } = analysis;
  return html`<section class="tactical-block">
    <div class="toolbar">
      <button
        type="button"
        class="button"
        data-tactical="preview"
        ?disabled=${obstacle !== ""}
        aria-disabled=${busyState(busy)}
        @click=${(press: Event) => focusAfterLoad(press, analysis.preparePreview(), [SEND, PREVIEW])}
      >
        動画分析の範囲を確認
      </button>
      <p class="tactical-availability" .textContent=${obstacle}></p>
    </div>
    ${preview ? previewArea(analysis, preview.url) : nothing}
  </section>`;
}
