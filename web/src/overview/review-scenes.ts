import type { ReviewScene } from "../api/snapshot";

export const REVIEW_SCENES: Record<ReviewScene["kind"], string> = {
  opening_death: "自分がファーストデス",
  opening_kill: "自分がファーストキル",
  death: "自分のデス",
  lost_after_opening_kill: "味方が先にキルしたが敗北",
  won_after_opening_death: "敵が先にキルしたが味方が勝利",
};
