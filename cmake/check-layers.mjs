// Checks that every module of src/ includes and links only modules that stand above it in
// ARCHITECTURE.md, whose order of "### " headings under "## Modules" is the one order there is.
// The other libraries of a folder (a light library, a seam of platform) take the folder's place,
// and a file includes from another library of its folder only what its own library links.
// Usage: node cmake/check-layers.mjs; prints each offence and exits 1 if there is any.
import { readFileSync, readdirSync } from "node:fs";
import { join, relative } from "node:path";

const root = join(import.meta.dirname, "..");
const src = join(root, "src");
const offences = [];

const architecture = readFileSync(join(root, "ARCHITECTURE.md"), "utf8");
const modulesSection = architecture.split(/^## /m).find((section) => section.startsWith("Modules"));
const order = [...modulesSection.matchAll(/^### (\w+)$/gm)].map((heading) => heading[1]);
const rank = new Map(order.map((name, index) => [name, index]));
const folders = readdirSync(src, { withFileTypes: true }).filter((entry) => entry.isDirectory());
for (const folder of folders) {
  if (!rank.has(folder.name)) offences.push(`src/${folder.name} has no place in ARCHITECTURE.md`);
}

function filesBelow(folder) {
  return readdirSync(folder, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => join(entry.parentPath, entry.name));
}

// CMake calls as [command, [word...]], with ${variable} expanded from set().
function cmakeCalls(file) {
  const text = readFileSync(file, "utf8").replace(/#.*$/gm, "");
  const variables = new Map();
  const calls = [];
  for (const [, command, body] of text.matchAll(/^\s*(\w+)\(([^)]*)\)/gm)) {
    const words = body
      .split(/\s+/)
      .filter(Boolean)
      .flatMap((word) => {
        const variable = /^\$\{(\w+)\}$/.exec(word);
        return variable ? (variables.get(variable[1]) ?? [word]) : [word];
      });
    if (command === "set") variables.set(words[0], words.slice(1));
    calls.push([command, words]);
  }
  return calls;
}

// Each library's module, what it links, and (for one beside a module) which files are its own.
const libraries = new Map();
const libraryOfFile = new Map();
const linkKeywords = new Set(["PUBLIC", "PRIVATE", "INTERFACE", "STATIC"]);
for (const folder of folders) {
  const module = folder.name;
  const lists = filesBelow(join(src, module)).filter((file) => /(CMakeLists\.txt|\.cmake)$/.test(file));
  for (const list of lists) {
    for (const [command, words] of cmakeCalls(list)) {
      if (command === "quorvine_module") libraries.set(words[0], { module, links: words.slice(1) });
      if (command === "quorvine_seam") {
        const start = words.indexOf("LINK") + 1;
        const end = words.findIndex((word, index) => index >= start && /^(LINUX|WINDOWS)$/.test(word));
        const links = start > 0 ? words.slice(start, end < 0 ? undefined : end) : [];
        libraries.set(`platform_${words[0]}`, { module, links: ["platform", ...links] });
        for (const file of filesBelow(join(src, module))) {
          const path = relative(join(src, module), file);
          const seamFolder = path.split("/").slice(0, -1).includes(words[0]);
          if (seamFolder || path === `${words[0]}.hpp`) libraryOfFile.set(file, `platform_${words[0]}`);
        }
      }
      if (command === "add_library") {
        const own = words.slice(1).filter((word) => word.endsWith(".cpp"));
        libraries.set(words[0], { module, links: [] });
        if (words[0] === module) continue;
        for (const file of own) {
          libraryOfFile.set(join(src, module, file), words[0]);
          libraryOfFile.set(join(src, module, file.replace(/\.cpp$/, ".hpp")), words[0]);
        }
      }
      if (command === "target_link_libraries" && libraries.has(words[0])) {
        libraries.get(words[0]).links.push(...words.slice(1).filter((word) => !linkKeywords.has(word)));
      }
    }
  }
}

for (const [name, { module, links }] of libraries) {
  for (const link of links) {
    const other = libraries.get(link);
    if (!other) continue; // a system library
    const above = rank.get(other.module) < rank.get(module);
    if (!above && other.module !== module)
      offences.push(`${name} links ${link}, which does not stand above it`);
  }
}

for (const folder of folders) {
  const module = folder.name;
  for (const file of filesBelow(join(src, module)).filter((file) => /\.[ch]pp$/.test(file))) {
    const library = libraryOfFile.get(file) ?? module;
    const lines = readFileSync(file, "utf8").split("\n");
    lines.forEach((line, index) => {
      const include = /^\s*#\s*include\s*"([^"]+)"/.exec(line);
      if (!include) return;
      const where = `${relative(root, file)}:${index + 1}: ${include[1]}`;
      const target = include[1].split("/")[0];
      if (!rank.has(target)) {
        if (include[1].includes("/")) offences.push(`${where} is not in src/`);
        return;
      }
      if (rank.get(target) > rank.get(module)) offences.push(`${where} is of a module below ${module}`);
      if (target !== module) return;
      const included = libraryOfFile.get(join(src, include[1])) ?? module;
      const allowed = included === library || libraries.get(library).links.includes(included);
      if (!allowed) offences.push(`${where} is outside ${library}, which does not link it`);
    });
  }
}

for (const offence of offences) console.log(offence);
process.exit(offences.length > 0 ? 1 : 0);
