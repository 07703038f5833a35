import { expect, test } from "vitest";
import { readAiAnswer, type Fact, type ReviewMode } from "./ai-result";
import { describeFact } from "./evidence";

const done = (review: unknown) => ({ state: "done", rid: 7, review });

test("both forms of a review are read, and findings get the facts that they cite", () => {
  expect(readAiAnswer({ state: "processing" })).toBe("processing");
  expect(readAiAnswer(done({ schema_version: 1, summary: "講評" }))).toEqual({
    form: "summary",
    summary: "講評",
  });

  const fact = { id: "r3", round: 3 };
  const micro = [null, { title: "題", evidence: ["gone", "r3"], judgement: {}, next_try: "次" }];
  expect(readAiAnswer(done({ schema_version: 2, facts: [4, fact], micro, macro: [] }))).toEqual({
    form: "findings",
    rid: 7,
    findings: { micro: [{ title: "題", evidence: [fact], judgement: "", nextTry: "次" }], macro: [] },
  });
});

test.each([
  undefined,
  done(null),
  done({ schema_version: 1 }),
  done({ schema_version: 2, facts: [], micro: [] }),
  done({ schema_version: 3, facts: [], micro: [], macro: [] }),
  { state: "failed", review: { schema_version: 1, summary: "" } },
])("%j cannot be shown", (answer) => {
  expect(() => readAiAnswer(answer)).toThrow("AI レビューの結果を表示できませんでした。");
});

test("a fact without a real round is no evidence", () => {
  expect([0, 1.5, "2", undefined].map((round) => describeFact({ round }, "micro"))).toEqual([
    null,
    null,
    null,
    null,
  ]);
  expect(describeFact({ round: 2, won: true }, "macro")).toEqual({
    round: 2,
    title: "ラウンド 2（勝利）",
    details: "",
  });
});

const busyRound: Fact = {
  plant_site: "b",
  personal: { damage: 310 },
  kill_timeline: [
    { killer: "敵1", victim: "味方2", distance_m: 50 },
    { killer: "自分", victim: "敵1", distance_m: 31, trade: true },
    { killer: "自分", victim: "敵2", distance_m: 8 },
    { killer: "敵3", victim: "自分", distance_m: null, trade: true },
    { killer: null, victim: "敵3", trade: true },
  ],
};
const twelveMetres = { killer: "自分", victim: "敵1", distance_m: 12 };

test.each<[ReviewMode, string, Fact]>([
  ["micro", "自分の記録 2 キル・1 デス · キル距離 約8〜31m · ラウンド合計 310 ダメージ", busyRound],
  ["micro", "自分の記録 2 キル・0 デス · キル距離 約12m", { kill_timeline: [twelveMetres, twelveMetres] }],
  ["micro", "", { kill_timeline: "none", personal: { damage: 1.5 } }],
  ["macro", "敵が先にキル · B に設置 · トレード 味方1回・敵1回", busyRound],
  ["macro", "味方が先にキル", { kill_timeline: [twelveMetres] }],
])("%s evidence reads %j", (mode, details, fact) => {
  expect(describeFact({ round: 1, ...fact }, mode)?.details).toBe(details);
});
