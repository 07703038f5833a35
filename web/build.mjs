// Builds the dashboard into OUT: one served file per entry, and the images under dashboard-art/.
// Usage: node build.mjs OUT [FOLDER], where images in FOLDER replace the drawn ones of the same name.
import { readdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { build } from "esbuild";
import { tsImport } from "tsx/esm/api";

const [out, artOverrides] = process.argv.slice(2);
const entries = join(import.meta.dirname, "src/entries");

await build({
  entryPoints: readdirSync(entries).map((name) => join(entries, name)),
  outdir: resolve(out),
  bundle: true,
  minify: true,
  format: "iife",
  target: "es2022",
  charset: "utf8",
  loader: { ".html": "copy", ".woff2": "dataurl", ".svg": "text" },
  logLevel: "warning",
});

const { writeArt } = await tsImport("./art/write-art.ts", import.meta.url);
await writeArt(resolve(out, "dashboard-art"), artOverrides);
