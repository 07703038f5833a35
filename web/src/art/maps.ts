/** A world point (x, y) lies at the image fraction (y * xScale + xOffset, x * yScale + yOffset). */
export type MapTransform = [xScale: number, yScale: number, xOffset: number, yOffset: number];

export interface ChartedMap {
  name: string;
  /** The game's asset path. */
  internal: string;
  /** All zero where the game publishes none. */
  transform: MapTransform;
}

/** The maps that have a picture from above, by slug. */
export const chartedMaps: Record<string, ChartedMap> = {
  ascent: {
    name: "アセント",
    internal: "/Game/Maps/Ascent/Ascent",
    transform: [7e-5, -7e-5, 0.813895, 0.573242],
  },
  split: {
    name: "スプリット",
    internal: "/Game/Maps/Bonsai/Bonsai",
    transform: [7.8e-5, -7.8e-5, 0.842188, 0.697578],
  },
  fracture: {
    name: "フラクチャー",
    internal: "/Game/Maps/Canyon/Canyon",
    transform: [7.8e-5, -7.8e-5, 0.556952, 1.155886],
  },
  bind: {
    name: "バインド",
    internal: "/Game/Maps/Duality/Duality",
    transform: [5.9e-5, -5.9e-5, 0.576941, 0.967566],
  },
  breeze: {
    name: "ブリーズ",
    internal: "/Game/Maps/Foxtrot/Foxtrot",
    transform: [7e-5, -7e-5, 0.465123, 0.833078],
  },
  district: {
    name: "ディストリクト",
    internal: "/Game/Maps/HURM/HURM_Alley/HURM_Alley",
    transform: [0, 0, 0, 0],
  },
  kasbah: { name: "カスバ", internal: "/Game/Maps/HURM/HURM_Bowl/HURM_Bowl", transform: [0, 0, 0, 0] },
  drift: { name: "ドリフト", internal: "/Game/Maps/HURM/HURM_Helix/HURM_Helix", transform: [0, 0, 0, 0] },
  glitch: {
    name: "グリッチ",
    internal: "/Game/Maps/HURM/HURM_HighTide/HURM_HighTide",
    transform: [0, 0, 0, 0],
  },
  piazza: { name: "ピアッツァ", internal: "/Game/Maps/HURM/HURM_Yard/HURM_Yard", transform: [0, 0, 0, 0] },
  abyss: { name: "アビス", internal: "/Game/Maps/Infinity/Infinity", transform: [8.1e-5, -8.1e-5, 0.5, 0.5] },
  lotus: {
    name: "ロータス",
    internal: "/Game/Maps/Jam/Jam",
    transform: [7.2e-5, -7.2e-5, 0.454789, 0.917752],
  },
  sunset: {
    name: "サンセット",
    internal: "/Game/Maps/Juliett/Juliett",
    transform: [7.8e-5, -7.8e-5, 0.5, 0.515625],
  },
  pearl: {
    name: "パール",
    internal: "/Game/Maps/Pitt/Pitt",
    transform: [7.8e-5, -7.8e-5, 0.480469, 0.916016],
  },
  summit: {
    name: "サミット",
    internal: "/Game/Maps/Plummet/Plummet",
    transform: [7.5e-5, -7.5e-5, 0.047401, 0.978891],
  },
  icebox: {
    name: "アイスボックス",
    internal: "/Game/Maps/Port/Port",
    transform: [7.2e-5, -7.2e-5, 0.460214, 0.304687],
  },
  corrode: { name: "カロード", internal: "/Game/Maps/Rook/Rook", transform: [7e-5, -7e-5, 0.526158, 0.5] },
  haven: {
    name: "ヘイヴン",
    internal: "/Game/Maps/Triad/Triad",
    transform: [7.5e-5, -7.5e-5, 1.09345, 0.642728],
  },
};

/** The maps that have only a banner: display names by slug. */
export const unchartedMaps: Record<string, string> = {
  gauntlet: "ガントレット",
  "skirmish-a": "スカーミッシュ A",
  "skirmish-b": "スカーミッシュ B",
  "skirmish-c": "スカーミッシュ C",
  "skirmish-d": "スカーミッシュ D",
  "skirmish-e": "スカーミッシュ E",
  "basic-training": "基本トレーニング",
  "the-range": "射撃場",
};
