import { mkdir, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { join } from "node:path";
import sharp from "sharp";
import { catalog } from "./catalog";
import type { Picture } from "./picture";

function encode({ svg, opaque }: Picture): Promise<Buffer> {
  const image = sharp(Buffer.from(svg));
  return (opaque ? image.removeAlpha() : image).webp({ quality: 90, effort: 2 }).toBuffer();
}

/** Replaces `folder` with the dashboard's images. A file of the same name in `overrides` wins over the drawn one. */
export async function writeArt(folder: string, overrides?: string): Promise<void> {
  const supplied = new Set(overrides ? await readdir(overrides) : []);
  await rm(folder, { recursive: true, force: true });
  await mkdir(folder, { recursive: true });
  const writes = [...catalog()].map(async ([name, picture]) => {
    const bytes = overrides && supplied.has(name) ? readFile(join(overrides, name)) : encode(picture);
    await writeFile(join(folder, name), await bytes);
  });
  await Promise.all(writes);
}
