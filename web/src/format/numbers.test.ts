import { expect, test } from "vitest";
import { duration, gigabytes, percentOf, signed } from "./numbers";

test("a missing value is never shown as 0", () => {
  expect([-3, 61.9, 3600, NaN, null].map(duration)).toEqual(["0:00", "1:01", "60:00", "—", "—"]);
  expect([4, 0, -0, -4, null].map(signed)).toEqual(["+4", "0", "0", "-4", "—"]);
  expect([percentOf(2, 3), percentOf(0, 3), percentOf(1, 0)]).toEqual(["67%", "0%", "—"]);
});

test("sizes are decimal gigabytes with at most one decimal", () => {
  expect([0, 2e9, 84.26e9].map(gigabytes)).toEqual(["0 GB", "2 GB", "84.3 GB"]);
});
