export type Role = "duelist" | "initiator" | "controller" | "sentinel";

/** The key that casts an ability; "特性" is a passive. */
export type AbilitySlot = "Q" | "E" | "C" | "X" | "特性";

export interface Agent {
  name: string;
  role: Role;
  /** In the order in which they are displayed. */
  abilities: Partial<Record<AbilitySlot, string>>;
}

export const agents: Record<string, Agent> = {
  gekko: {
    name: "ゲッコー",
    role: "initiator",
    abilities: { Q: "ウィングマン", E: "ディジー", C: "モッシュピット", X: "スラッシュ" },
  },
  fade: {
    name: "フェイド",
    role: "initiator",
    abilities: { Q: "シーズ", E: "ホウント", C: "プラウラー", X: "ナイトフォール" },
  },
  breach: {
    name: "ブリーチ",
    role: "initiator",
    abilities: {
      Q: "フラッシュポイント",
      E: "フォールトライン",
      C: "アフターショック",
      X: "ローリングサンダー",
    },
  },
  deadlock: {
    name: "デッドロック",
    role: "sentinel",
    abilities: { Q: "ソニックセンサー", C: "バリアメッシュ", E: "グラヴィネット", X: "アナイアレーション" },
  },
  tejo: {
    name: "テホ",
    role: "initiator",
    abilities: { E: "誘導サルヴォ", Q: "スペシャルデリバリー", X: "アルマゲドン", C: "ステルスドローン" },
  },
  raze: {
    name: "レイズ",
    role: "duelist",
    abilities: { Q: "ブラストパック", E: "ペイント弾", C: "ブームボット", X: "ショーストッパー" },
  },
  chamber: {
    name: "チェンバー",
    role: "sentinel",
    abilities: { E: "ランデヴー", C: "トレードマーク", Q: "ヘッドハンター", X: "ツール・ド・フォース" },
  },
  kayo: {
    name: "KAY/O",
    role: "initiator",
    abilities: { C: "フラグ/メント", Q: "フラッシュ/ドライブ", E: "ゼロ/ポイント", X: "ヌル/コマンド" },
  },
  skye: {
    name: "スカイ",
    role: "initiator",
    abilities: { Q: "トレイルブレイザー", E: "ガイディングライト", C: "リグロウス", X: "シーカー" },
  },
  cypher: {
    name: "サイファー",
    role: "sentinel",
    abilities: { Q: "サイバーケージ", E: "スパイカメラ", C: "トラップワイヤー", X: "ニューラルセフト" },
  },
  sova: {
    name: "ソーヴァ",
    role: "initiator",
    abilities: { Q: "ショックボルト", E: "リコンボルト", C: "オウルドローン", X: "ハンターズフューリー" },
  },
  miks: {
    name: "ミクス",
    role: "controller",
    abilities: { C: "M-パルス", E: "ウェーブフォーム", Q: "ハーモナイズ", X: "ベースクエイク" },
  },
  killjoy: {
    name: "キルジョイ",
    role: "sentinel",
    abilities: { C: "ナノスワーム", Q: "アラームボット", E: "タレット", X: "ロックダウン" },
  },
  harbor: {
    name: "ハーバー",
    role: "controller",
    abilities: { Q: "ハイタイド", C: "ストームサージ", E: "コーヴ", X: "レコニング" },
  },
  vyse: {
    name: "ヴァイス",
    role: "sentinel",
    abilities: { Q: "シアー", E: "アークローズ", C: "レーザーヴァイン", X: "スチールガーデン" },
  },
  viper: {
    name: "ヴァイパー",
    role: "controller",
    abilities: {
      Q: "ポイズンクラウド",
      E: "トキシックスクリーン",
      C: "スネークバイト",
      X: "ヴァイパーズピット",
    },
  },
  hush: {
    name: "ハッシュ",
    role: "duelist",
    abilities: {
      Q: "フラッシュバルブ",
      E: "ディスプレイスメント",
      C: "フロー",
      X: "サスペンション",
      特性: "テレキネシス",
    },
  },
  phoenix: {
    name: "フェニックス",
    role: "duelist",
    abilities: { C: "ブレイズ", Q: "ホットハンド", E: "カーブボール", X: "ラン・イット・バック" },
  },
  veto: {
    name: "ヴィトー",
    role: "sentinel",
    abilities: { E: "インタセプター", C: "クロスカット", X: "エヴォリューション", Q: "チョークホールド" },
  },
  astra: {
    name: "アストラ",
    role: "controller",
    abilities: {
      Q: "ノヴァパルス",
      E: "ネビュラ",
      C: "グラビティウェル",
      X: "コズミックディバイド",
      特性: "アストラルフォーム",
    },
  },
  brimstone: {
    name: "ブリムストーン",
    role: "controller",
    abilities: {
      C: "スティムビーコン",
      Q: "インセンディアリー",
      E: "スカイスモーク",
      X: "オービタルストライク",
    },
  },
  iso: {
    name: "アイソ",
    role: "duelist",
    abilities: { Q: "アンダーカット", X: "キルコントラクト", E: "ダブルタップ", C: "コンティンジェンシー" },
  },
  clove: {
    name: "クローヴ",
    role: "controller",
    abilities: { C: "ピック・ミー・アップ", E: "ルース", X: "ノット・デッド・イェット", Q: "メドル" },
  },
  neon: {
    name: "ネオン",
    role: "duelist",
    abilities: { E: "ハイギア", Q: "リレーボルト", C: "ファストレーン", X: "オーバードライブ" },
  },
  yoru: {
    name: "ヨル",
    role: "duelist",
    abilities: {
      C: "フェイクアウト",
      Q: "ブラインドサイド",
      E: "ゲートクラッシュ",
      X: "ディメンショナル\nドリフト",
    },
  },
  waylay: {
    name: "ウェイレイ",
    role: "duelist",
    abilities: { E: "リフラクト", C: "サチュレート", Q: "ライトスピード", X: "コンバージェントパス" },
  },
  sage: {
    name: "セージ",
    role: "sentinel",
    abilities: { Q: "スロウオーブ", E: "ヒーリングオーブ", C: "バリアオーブ", X: "リザレクション" },
  },
  reyna: {
    name: "レイナ",
    role: "duelist",
    abilities: { Q: "デバウアー", E: "ディスミス", C: "リーア", X: "エンプレス" },
  },
  omen: {
    name: "オーメン",
    role: "controller",
    abilities: { Q: "パラノイア", E: "ダークカヴァー", C: "シュラウドステップ", X: "フロム・ザ・シャドウズ" },
  },
  jett: {
    name: "ジェット",
    role: "duelist",
    abilities: {
      Q: "アップドラフト",
      E: "テイルウィンド",
      C: "クラウドバースト",
      X: "ブレードストーム",
      特性: "ドリフト",
    },
  },
};
