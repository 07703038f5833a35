import { html, nothing } from "lit-html";
import type { Direction, MediaOptions } from "../player/api";
import { parseRecordingLink, type RecordingLink } from "../shell/route";
import { data, type Clip, type Match } from "../state/data";
import { accountReset, navigated, recordingRequested, redrawRequested } from "../state/signals";
import { mapPicture } from "../ui/art";
import { clipPosterUrl, matchOf, type ClipQueue } from "./clip-rules";
import { matchCaption, recordingDeletion, savedClipDeletion } from "./deletion-target";
import { listenToPlayerDialog } from "./dialog-input";
import { clipView, dialogHeader, type QueueControls } from "./dialog-views";
import { confirmDeletion, deleteButton, startMediaDeletion } from "./media-deletion";
import { closePlayer, drawPlayer, openPlayer, showPlayer } from "./open-player";

const MARK_LEAD_IN = 2;

let continuous = false;

export function startPlaybackDialog(): void {
  const leave = () => closePlayer({ restoreFocus: false });
  navigated.on(leave);
  accountReset.on(leave);
  redrawRequested.on(drawPlayer);
  recordingRequested.on(playRecording);
  listenToPlayerDialog();
  startMediaDeletion();
}

/** The control that received `click` gets the focus back when the dialog closes. */
export function playClip(clip: Clip, queue: ClipQueue | null, click?: Event): void {
  const controls = () => queue && queueControls(clip, queue);
  const mediaHost = document.createElement("div");
  const media = window.quorvinePlayer.mountMedia(mediaHost, {
    ...clipVideo(clip),
    onEnd: () => continuous && controls()?.next?.(),
  });
  const showMoment = (time: number) => media.seek((clip.start ?? 0) + time - MARK_LEAD_IN, true);
  showPlayer(
    {
      clip,
      playback: media,
      shortcuts: queue ? { p: () => controls()?.previous?.(), n: () => controls()?.next?.() } : {},
      view: () => clipView({ clip, mediaHost, queue: controls(), showMoment }),
    },
    click?.currentTarget,
  );
}

export function playContinuously(queue: ClipQueue, click?: Event): void {
  const [first] = queue();
  if (!first) return;
  continuous = true;
  playClip(first, queue, click);
}

function clipVideo(clip: Clip): MediaOptions {
  const start = clip.start ?? 0;
  return {
    src: clip.video,
    title: clip.title,
    start,
    end: clip.end,
    duration: clip.length,
    poster: clipPosterUrl(clip),
    fallback: mapPicture(matchOf(clip)?.map),
    marks: clip.marks.map((mark) => ({ ...mark, t: start + mark.t })),
    skips: clip.skips?.map(([a, b]) => ({ a: start + a, b: start + b })),
  };
}

function queueControls(clip: Clip, queue: ClipQueue): QueueControls {
  const clips = queue();
  const index = clips.findIndex(({ id }) => id === clip.id);
  const moveBy = (direction: Direction) => {
    const neighbour = index < 0 ? undefined : clips[index + direction];
    return neighbour && (() => playClip(neighbour, queue));
  };
  const flipContinuous = () => {
    continuous = !continuous;
    drawPlayer();
  };
  return { previous: moveBy(-1), next: moveBy(1), continuous, flipContinuous };
}

function playRecording(request: RecordingLink & { killsOnly: boolean; opener?: HTMLElement }): void {
  const { recordingId, seconds, killsOnly, opener } = request;
  const clip = openPlayer()?.clip;
  const match = (clip && matchOf(clip)) ?? matchOfRecording(recordingId);
  const host = document.createElement("div");
  const playback = window.quorvinePlayer.mountRecording(host, recordingId, {
    time: seconds,
    killsOnly,
    poster: clip ? clipPosterUrl(clip) : match?.poster,
    fallback: mapPicture(match?.map),
    deleteClip: (index, label) =>
      confirmDeletion(savedClipDeletion(recordingId, index, `${matchCaption(match)} · ${label}`)),
  });
  const actions = match?.recordingDeletable ? deleteButton(recordingDeletion(recordingId, match)) : nothing;
  showPlayer({ playback, view: () => html`${dialogHeader("まるごと録画", match, actions)}${host}` }, opener);
}

function matchOfRecording(id: string): Match | undefined {
  const namesIt = (link: string | null | undefined) =>
    Boolean(link) && parseRecordingLink(link!, location.origin)?.recordingId === id;
  const match = data.matches.find(({ recordingId, recording }) => recordingId === id || namesIt(recording));
  if (match) return match;
  const clip = data.clips.find(
    ({ source, video }) => namesIt(source) || video === `/video/${encodeURIComponent(id)}`,
  );
  return clip && matchOf(clip);
}
