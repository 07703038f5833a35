import { expect, test } from "vitest";
import type { UpdateStatus } from "../api/desktop";
import { updateSummary } from "./update-summary";

test.each<[Partial<UpdateStatus>, string]>([
  [{ checked_at: null }, "まだ確かめていません。"],
  [{}, "最新の版を使っています。"],
  [{ error: "timed out" }, ""],
  [{ available: "1.1.0", error: "timed out" }, "新しい版（1.1.0）があります。"],
  [{ available: "1.1.0", checking: true }, "新しい版を確かめています…"],
])("%o", (members, outlook) => {
  const update = { current: "1.0.0", checked_at: 1, ...members } as UpdateStatus;
  expect(updateSummary(update)).toBe(`今の版: 1.0.0。${outlook}`);
});
