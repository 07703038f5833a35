import { matchLabel } from "../format/match";
import type { Clip, Match } from "../state/data";
import { sceneTitle } from "./clip-rules";

export const NO_MATCH = "試合情報なし";

export interface DeletionTarget {
  kind: "クリップ" | "キル集" | "フル録画";
  title: string;
  /** The body of POST /api/media/delete, without the generation. */
  request: { source: string; round?: number; imported?: true };
}

export function matchCaption(match: Match | undefined): string {
  return match ? matchLabel(match) : NO_MATCH;
}

export function clipDeletion(clip: Clip): DeletionTarget | null {
  const isSection = clip.video.startsWith("/video/");
  // Without its round, the request for a section would name the whole recording.
  if (!clip.video || (isSection && !clip.roundNum)) return null;
  return {
    kind: clip.kind === "reel" ? "キル集" : "クリップ",
    title: sceneTitle(clip),
    request: {
      source: clip.video,
      round: isSection ? clip.roundNum! : undefined,
      imported: clip.importedReel,
    },
  };
}

export function recordingDeletion(recordingId: string, match: Match): DeletionTarget {
  const source = `/video/${encodeURIComponent(recordingId)}`;
  return { kind: "フル録画", title: matchLabel(match), request: { source } };
}

export function savedClipDeletion(recordingId: string, index: number, title: string): DeletionTarget {
  return {
    kind: "クリップ",
    title,
    request: { source: `/clip/${encodeURIComponent(recordingId)}/${index}` },
  };
}

export function deletionNote({ kind, request }: DeletionTarget): string {
  if (request.round)
    return "録画内のこの区間をクリップ一覧から削除します。フル録画と動画の容量はそのままです。";
  if (kind === "フル録画") {
    return "フル録画のファイルを PC から削除します。元に戻せません。試合データ、切り出し済みのクリップ、キル集は残ります。";
  }
  return `この${kind}のファイルを PC から削除します。元に戻せません。`;
}
