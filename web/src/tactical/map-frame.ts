// Decides what the map shows; painting it is left to map-canvas.ts and map-view.ts.
import { castDrawing } from "./cast-drawing";
import { layered, SIDE_COLOURS, type Drawing } from "./drawing";
import { visibleCasts } from "./event-rows";
import type { MatchEvent } from "./events";
import { isOnCanvas } from "./geometry";
import type { Plan } from "./plan";
import { planDrawing } from "./plan-drawing";
import { sideOf } from "./players";
import type { Replay } from "./replay";
import type { Round } from "./rounds";
import { killDrawing, playersDrawing, spikeDrawing, targetDrawing, type Moment } from "./scene-drawing";
import type { Timeline } from "./timeline";
import { replayPositions } from "./tracks";
import { sceneMoment, sceneTitle, secondsText } from "./wording";

export interface MapState {
  round: Round;
  cursor: number;
  /** The latest event before the cursor; in the plan view, the scene that the plan answers. */
  event?: MatchEvent;
  /** Present in the plan view. */
  plan?: Plan;
  enemiesShown: boolean;
  hasVideo: boolean;
}

export interface MapFrame extends Drawing {
  timeLine: string;
}

const TICK_MS = 16;
const EVENT_LINGER_MS = 650;
const CAST_NEWS_MS = 900;

/** Whether two states give the same picture. Only a replayed round moves between its events. */
export function looksTheSame(a: MapState, b: MapState): boolean {
  const tick = ({ round, cursor }: MapState) =>
    round.replayOffset === undefined ? 0 : Math.floor(cursor / TICK_MS);
  return (
    a.round === b.round &&
    a.event === b.event &&
    a.plan === b.plan &&
    a.enemiesShown === b.enemiesShown &&
    tick(a) === tick(b)
  );
}

function momentLayers(
  timeline: Timeline,
  { round, plan, enemiesShown }: MapState,
  moment: Moment,
): Drawing[] {
  const { event } = moment;
  const layers = [playersDrawing(timeline, moment, enemiesShown)];
  if (event?.kind === "kill" && !plan)
    layers.push(killDrawing(timeline, event, moment.positions, enemiesShown));
  else if (event) layers.push(targetDrawing(timeline, event));
  if (!event || event.kind === "kill") layers.push(spikeDrawing(timeline, round, moment.ms));
  return layers;
}

function syncNote({ hasVideo }: MapState, event: MatchEvent | undefined): string {
  return hasVideo && event && event.at === undefined ? "（録画の同期時刻がありません）" : "";
}

function frame(layers: Drawing[], timeLine: string): MapFrame {
  const { shapes, pins } = layered(layers);
  return { shapes, pins: pins.filter((pin) => isOnCanvas(pin.at)), timeLine };
}

function recordedFrame(timeline: Timeline, state: MapState, event: MatchEvent): MapFrame {
  const layers = momentLayers(timeline, state, { ms: event.relative, positions: event.positions, event });
  const heading = `${sceneMoment(event)} · ${sceneTitle(timeline.players, event)}`;
  if (state.plan)
    return frame([...layers, planDrawing(timeline, event, state.plan)], `${heading}を起点にした作戦`);
  return frame(layers, `${heading}　この時点の配置${syncNote(state, event)}`);
}

function liveFrame(timeline: Timeline, state: MapState, replay: Replay, offset: number): MapFrame {
  const { round, cursor } = state;
  const now = offset + cursor;
  const event = state.event && cursor - state.event.relative < EVENT_LINGER_MS ? state.event : undefined;
  const positions = replayPositions(replay, round, offset, cursor);
  const casts = visibleCasts(timeline.players, round, state.enemiesShown).filter(
    (cast) => cast.ms <= now && now < cast.endMs,
  );
  const castLayers = casts.map((cast) =>
    castDrawing(cast, timeline.map.transform, SIDE_COLOURS[sideOf(timeline.players, cast.player)]),
  );
  const news = casts
    .filter((cast) => cast.listed && now - cast.ms < CAST_NEWS_MS)
    .map((cast) => ` · ${cast.ability.name} 発動`);
  const timeLine = [
    `${secondsText(cursor)} · ダウンロード済みリプレイ　`,
    positions.length > 0 ? "選手の位置・向き" : "この時刻の位置記録はありません",
    syncNote(state, event),
    ...new Set(news),
  ];
  return frame(
    [...momentLayers(timeline, state, { ms: cursor, positions, event }), ...castLayers],
    timeLine.join(""),
  );
}

export function composeFrame(timeline: Timeline, state: MapState): MapFrame {
  const { round, event, plan } = state;
  if (!plan && timeline.replay && round.replayOffset !== undefined)
    return liveFrame(timeline, state, timeline.replay, round.replayOffset);
  if (event) return recordedFrame(timeline, state, event);
  return frame([], `この再生位置にラウンド ${round.number} の配置記録はありません。`);
}

export function keyLine({ plan, enemiesShown }: MapState): string {
  if (plan) return "紫の線：味方の移動順　黄の点線：見る方向　？：敵の候補位置";
  return `紫：自分　緑：味方${enemiesShown ? "　赤：敵" : ""}　扇形は視線方向の目安です。壁やズームは考慮していません。`;
}
