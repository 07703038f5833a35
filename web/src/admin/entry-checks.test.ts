import { expect, test } from "vitest";
import { addressRefusal, memoRefusal, SEAT_RANGE, wholeNumberIn } from "./entry-checks";

test("a memo is measured in characters, after trimming", () => {
  expect(memoRefusal(` ${"🎯".repeat(50)}\n`)).toBeNull();
  expect(memoRefusal("🎯".repeat(51))).toContain("50 文字まで");
  for (const memo of ["a\tb", "a\u0085b", "a\u2028b"]) expect(memoRefusal(memo)).toContain("制御文字");
});

test.each([
  [" a@example.com ", null],
  ["a@example.com\n", "制御文字"],
  ["  ", "1〜320"],
  [`${"a".repeat(319)}@b`, "1〜320"],
  ["@example.com", "名前@ドメイン"],
  ["a@b@", "名前@ドメイン"],
  ["example.com", "名前@ドメイン"],
])("the address %j", (address, reason) => {
  expect(addressRefusal(address)).toEqual(reason && expect.stringContaining(reason));
});

test("seats are whole numbers within their range", () => {
  const seats = ["", "0", "1", "1.5", "100", "101"].map((text) => wholeNumberIn(text, SEAT_RANGE));
  expect(seats).toEqual([null, null, 1, null, 100, null]);
});
