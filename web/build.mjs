// Bundles the dashboard into the folder given as the argument: one served file per entry.
import { readdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { build } from "esbuild";

const entries = join(import.meta.dirname, "src/entries");

await build({
  entryPoints: readdirSync(entries).map((name) => join(entries, name)),
  outdir: resolve(process.argv[2]),
  bundle: true,
  minify: true,
  format: "iife",
  target: "es2022",
  charset: "utf8",
  loader: { ".html": "copy", ".woff2": "dataurl", ".svg": "text" },
  logLevel: "warning",
});
