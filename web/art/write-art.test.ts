import { mkdir, mkdtemp, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import sharp from "sharp";
import { afterAll, beforeAll, expect, test } from "vitest";
import { writeArt } from "./write-art";

const slowMachineMs = 120_000;
let scratch: string;
const drawn = new Map<string, Buffer>();

beforeAll(async () => {
  scratch = await mkdtemp(join(tmpdir(), "quorvine-art-"));
  await writeArt(join(scratch, "drawn"));
  for (const name of await readdir(join(scratch, "drawn")))
    drawn.set(name, await readFile(join(scratch, "drawn", name)));
}, slowMachineMs);

afterAll(() => rm(scratch, { recursive: true }));

test.each([
  ["agent", 30, /^96x96$/],
  ["portrait", 30, /^520x472$/],
  ["role", 4, /^64x64$/],
  ["rank", 25, /^96x(96|89)$/],
  ["weapon", 21, /^(8[7-9]|9\d|1[0-5]\d|160)x50$/],
  ["map", 26, /^740x416$/],
  ["tactic-map", 18, /^1024x1024$/],
  ["tactic-ability", 123, /^96x96$/],
])("the %s family has %i WebP images of its size", async (family, count, size) => {
  const members = [...drawn].filter(([name]) => name.startsWith(`${family}-`));
  expect(members).toHaveLength(count);
  for (const [name, bytes] of members) {
    const { format, width, height, hasAlpha } = await sharp(bytes).metadata();
    expect({ name, format, hasAlpha }).toEqual({ name, format: "webp", hasAlpha: family !== "map" });
    expect(`${width}x${height}`).toMatch(size);
  }
});

test("only the practice maps and the skirmish maps share a picture", () => {
  expect(drawn.size).toBe(277);
  expect(drawn.get("map-the-range.webp")).toEqual(drawn.get("map-basic-training.webp"));
  expect(drawn.get("map-skirmish-a.webp")).toEqual(drawn.get("map-skirmish-e.webp"));
  expect(new Set([...drawn.values()].map((bytes) => bytes.toString("base64"))).size).toBe(272);
});

test(
  "a supplied image replaces its namesake and everything else comes out the same again",
  { timeout: slowMachineMs },
  async () => {
    const overrides = join(scratch, "overrides");
    const folder = join(scratch, "mixed");
    await Promise.all([mkdir(overrides), mkdir(folder)]);
    await writeFile(join(overrides, "agent-jett.webp"), "supplied");
    await writeFile(join(overrides, "agent-nobody.webp"), "unknown");
    await writeFile(join(folder, "agent-retired.webp"), "stale");

    await writeArt(folder, overrides);

    expect(await readdir(folder)).toEqual([...drawn.keys()]);
    for (const [name, bytes] of drawn) {
      const expected = name === "agent-jett.webp" ? Buffer.from("supplied") : bytes;
      expect(expected.equals(await readFile(join(folder, name))), name).toBe(true);
    }
  },
);
