import type { UpdateStatus } from "../api/desktop";

function outlook(update: UpdateStatus): string {
  if (update.installing) return "新しい版をダウンロードしてインストールしています…";
  if (update.checking) return "新しい版を確かめています…";
  if (update.available) return `新しい版（${update.available}）があります。`;
  if (update.checked_at === null) return "まだ確かめていません。";
  // A failed check is dated too, and says nothing about being up to date.
  return update.error ? "" : "最新の版を使っています。";
}

export function updateSummary(update: UpdateStatus): string {
  return `今の版: ${update.current}。${outlook(update)}`;
}
