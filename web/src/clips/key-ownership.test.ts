import { expect, test } from "vitest";
import { controlNeedsKey, type FocusedControl } from "./key-ownership";

const KEYS = [" ", "ArrowLeft", "q"];

test.each<[FocusedControl, string[]]>([
  [{ localName: "div", isContentEditable: true }, KEYS],
  [{ localName: "input", type: "search" }, KEYS],
  [{ localName: "input", type: "range" }, ["ArrowLeft"]],
  [{ localName: "input", type: "checkbox" }, [" "]],
  [{ localName: "select" }, [" ", "ArrowLeft"]],
  [{ localName: "button", type: "button" }, [" "]],
  [{ localName: "video" }, []],
])("%j keeps the keys %j", (control, kept) => {
  expect(KEYS.filter((key) => controlNeedsKey(control, key))).toEqual(kept);
});
