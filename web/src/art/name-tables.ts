import { agents, type Role } from "./agents";
import { chartedMaps, unchartedMaps } from "./maps";

export type ArtKind = "agent" | "map" | "portrait" | "role" | "weapon";

const slugsByName = (named: Record<string, { name: string }>) =>
  Object.fromEntries(Object.entries(named).map(([slug, { name }]) => [name, slug]));

/** Image slugs by kind and display name. */
export const statImages: Record<ArtKind, Record<string, string>> = {
  agent: slugsByName(agents),
  map: {
    ...slugsByName(chartedMaps),
    ...Object.fromEntries(Object.entries(unchartedMaps).map(([slug, name]) => [name, slug])),
  },
  portrait: slugsByName(agents),
  role: {
    イニシエーター: "initiator",
    コントローラー: "controller",
    センチネル: "sentinel",
    デュエリスト: "duelist",
  },
  weapon: {
    アウトロー: "outlaw",
    アレス: "ares",
    ウォーデン: "warden",
    オペレーター: "operator",
    オーディン: "odin",
    ガーディアン: "guardian",
    クラシック: "classic",
    ゴースト: "ghost",
    シェリフ: "sheriff",
    ショーティー: "shorty",
    ジャッジ: "judge",
    スティンガー: "stinger",
    スペクター: "spectre",
    バッキー: "bucky",
    バンディット: "bandit",
    ファントム: "phantom",
    フレンジー: "frenzy",
    ブルドッグ: "bulldog",
    マーシャル: "marshal",
    ヴァンダル: "vandal",
    近接武器: "melee",
  },
};

export const lowestRankTier = 3;

const dividedRanks = [
  "アイアン",
  "ブロンズ",
  "シルバー",
  "ゴールド",
  "プラチナ",
  "ダイヤモンド",
  "アセンダント",
  "イモータル",
];
const rankNames = [
  ...dividedRanks.flatMap((rank) => [1, 2, 3].map((division) => `${rank} ${division}`)),
  "レディアント",
];

/** Tier numbers by rank display name. */
export const rankImages: Record<string, string> = Object.fromEntries(
  rankNames.map((name, index) => [name, String(lowestRankTier + index)]),
);

export const agentRoles: Record<string, Role> = Object.fromEntries(
  Object.values(agents).map(({ name, role }) => [name, role]),
);
