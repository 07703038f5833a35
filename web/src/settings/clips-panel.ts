import { html, nothing } from "lit-html";
import type { DesktopStatus } from "../api/desktop";
import { isPending, runAction } from "../state/actions";
import { checkField } from "../ui/forms";
import { panel, statusNote } from "../ui/panels";

const SAVE = "set_killreel_discord";

/** What the box shows until the application has answered. */
let requested = false;

function save(enabled: boolean): void {
  requested = enabled;
  void runAction(SAVE, { action: SAVE, enabled }, (state) => (state.recording.killreel_discord = enabled));
}

export function clipsPanel(status: DesktopStatus) {
  if (status.killreel_discord === null) return nothing;
  return panel(
    { title: "クリップとキル集" },
    html`${checkField({
        label: "キル集に Discord の音声を入れる",
        name: "killreel_discord",
        value: isPending(SAVE) ? requested : status.killreel_discord,
        busy: isPending(SAVE) || status.quitting,
        change: save,
      })}
      <p class="hint">
        クリップはキルごとに自動で作ります（VALORANT
        を閉じている間）。キル集は試合の詳細の「キル集を作る」から作ります。
      </p>
      <p class="hint">
        切り出しと書き出しには FFmpeg（LGPL v3）を使っています。ライセンスとソースの場所は、アプリのデータの
        tools フォルダーの SOURCE.txt にあります。
      </p>
      ${status.ffmpeg_note ? statusNote("info", status.ffmpeg_note) : nothing}`,
  );
}
