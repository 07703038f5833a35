// Checks the Windows interfaces that src/platform/windows declares by hand against its interfaces.txt.
// The compiler is the judge: a probe built with the Windows build's own flags holds each declared IID
// and a pointer to each listed method, and the emitted data gives the IID's bytes and the method's
// offset in the table, which is what a call on Windows uses.
// Usage: node cmake/check-interfaces.mjs [source folder] [build folder]; prints each offence and exits 1
// if there is any. The folders default to this checkout's src/ and build/windows/.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, relative } from "node:path";

const root = join(import.meta.dirname, "..");
const source = process.argv[2] ?? join(root, "src");
const build = process.argv[3] ?? join(root, "build", "windows");
const windows = join(source, "platform", "windows");
const space = "quorvine::platform::";
const pointerSize = 8;
// What the table's IID column holds for an interface that the code never asks for by its IID.
const noIid = "-";
const offences = [];

// [name, iid, [[slot, method]...]] from the table.
function readTable() {
  return readFileSync(join(windows, "interfaces.txt"), "utf8")
    .split("\n")
    .filter((line) => line.trim() && !line.startsWith("#"))
    .map((line) => {
      const [name, iid, ...methods] = line.trim().split(/\s+/);
      return {
        name,
        iid: iid.toLowerCase(),
        methods: methods.map((entry) => {
          const [slot, method] = entry.split(":");
          return { slot: Number(slot), method };
        }),
      };
    });
}

// What the sources declare: the interfaces, which are structs built on IUnknown, IInspectable or another
// of them, with the methods for COM to call; the IIDs; and each use of an interface template.
function scanSources() {
  const structs = new Map();
  const iids = new Map();
  const uses = [];
  const files = readdirSync(windows, { recursive: true })
    .filter((file) => /\.[ch]pp$/.test(file))
    .map((file) => join(windows, file));
  for (const file of files) {
    const text = readFileSync(file, "utf8");
    const namespaces = [...text.matchAll(/^namespace ([\w:]+) \{/gm)];
    const enclosingAt = (index) => namespaces.filter((opened) => opened.index < index).at(-1)?.[1] ?? "";
    const pattern = /^(template <[^>]*>\n)?struct (\w+)\s*:(?!:)\s*([^{;]*)\{(?:\};|\n([\s\S]*?)^\};)/gm;
    for (const found of text.matchAll(pattern)) {
      const [, template, name, bases, body = ""] = found;
      const enclosing = enclosingAt(found.index);
      const methods = [...body.matchAll(/virtual\s+HRESULT\s+STDMETHODCALLTYPE\s+(\w+)\([^;]*?\)\s*=\s*0/g)];
      structs.set(`${enclosing}::${name}`, {
        file,
        template: Boolean(template),
        enclosing,
        bases: bases.trim(),
        methods: methods.map((method) => method[1]),
      });
    }
    for (const [, name] of text.matchAll(/^__CRT_UUID_DECL\(([\w:]+),/gm)) iids.set(name, file);
    // A use in a base clause is left out: the interface built on the instance has a line of its own.
    const baseClauses = [...text.matchAll(/^struct \w+\s*:(?!:)[^{;]*/gm)].map((clause) => [
      clause.index,
      clause.index + clause[0].length,
    ]);
    for (const found of text.matchAll(/\b(\w+)<([\w:\s,]+)>/g))
      if (!baseClauses.some(([start, end]) => start <= found.index && found.index < end))
        uses.push({ file, enclosing: enclosingAt(found.index), template: found[1], items: found[2] });
  }
  for (const [name, declared] of structs) if (!isInterface(structs, declared)) structs.delete(name);
  return { structs, iids, instances: instancesOf(structs, uses) };
}

// The declared struct that a name written in `enclosing` stands for, tried in that namespace and then in
// `preferred`'s.
function resolve(structs, name, enclosing, preferred = enclosing) {
  for (const scope of [preferred, enclosing, space.slice(0, -2)]) {
    const found = `${scope}::${name}`;
    if (structs.has(found)) return found;
  }
  return structs.has(name) ? name : null;
}

function isInterface(structs, declared, seen = new Set()) {
  const base = declared.bases.split(",")[0].trim().replace(/<.*$/, "");
  if (base === "IUnknown" || base === "IInspectable") return true;
  const found = resolve(structs, base, declared.enclosing);
  if (!found || seen.has(found)) return false;
  seen.add(found);
  return isInterface(structs, structs.get(found), seen);
}

// Each instance of an interface template that the code uses on interfaces, by its name in the table,
// with the first file that uses it. Its IID and slots are its own, so it needs a line of its own.
function instancesOf(structs, uses) {
  const instances = new Map();
  for (const use of uses) {
    const template = resolve(structs, use.template, use.enclosing);
    if (!template || !structs.get(template).template) continue;
    const scope = structs.get(template).enclosing;
    const items = use.items.split(",").map((item) => resolve(structs, item.trim(), use.enclosing, scope));
    if (items.some((item) => item === null)) continue;
    const name = `${template}<${items.join(", ")}>`.replaceAll(space, "");
    if (!instances.has(name)) instances.set(name, use.file);
  }
  return instances;
}

function qualified(name) {
  return name.replace(/(^|<|,\s*)/g, `$1${space}`);
}

// The struct that declares a table entry: the template for an instance of one.
function declarationOf(structs, name) {
  return structs.get(qualified(name.replace(/<.*$/, "")));
}

function checkCompleteness(table, { structs, iids, instances }) {
  const listed = new Map(table.map((entry) => [qualified(entry.name), entry]));
  for (const [name, declared] of structs) {
    const where = relative(source, declared.file);
    // A template's methods count as listed when some instance of it, or an interface built on it, lists them.
    const users = declared.template
      ? table.filter((entry) => {
          const short = name.slice(space.length);
          const base = declarationOf(structs, entry.name)?.bases ?? "";
          return entry.name.startsWith(`${short}<`) || base.startsWith(`${short.replace(/^\w+::/, "")}<`);
        })
      : [listed.get(name)].filter(Boolean);
    if (users.length === 0) {
      if (declared.template && declared.methods.length === 0) continue;
      offences.push(`${name} (${where}) is declared but has no line in interfaces.txt`);
      continue;
    }
    for (const method of declared.methods)
      for (const user of users)
        if (!user.methods.some((entry) => entry.method === method))
          offences.push(`${user.name}: ${method} is declared in ${where} but has no slot in interfaces.txt`);
  }
  for (const [name, file] of instances)
    if (!listed.has(qualified(name)))
      offences.push(`${name} is used in ${relative(source, file)} but has no line in interfaces.txt`);
  for (const entry of table) {
    if (!declarationOf(structs, entry.name))
      offences.push(`${entry.name} is in interfaces.txt but not declared`);
    if (entry.iid !== noIid && !/^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$/.test(entry.iid))
      offences.push(`${entry.name}: ${entry.iid} is neither an IID nor ${noIid}`);
    // An IID that nothing declares is held to nothing, so the table may not carry one.
    else if (entry.iid !== noIid && !iids.has(qualified(entry.name)))
      offences.push(`${entry.name}: interfaces.txt gives the IID ${entry.iid}, but the code declares none`);
  }
  for (const [name, file] of iids)
    if (name.startsWith(space) && !listed.has(name))
      offences.push(`${name} has an IID in ${relative(source, file)} but no line in interfaces.txt`);
}

// The flags with which the build compiles the Windows seams, less its input and output.
function compilerCommand() {
  const commands = JSON.parse(readFileSync(join(build, "compile_commands.json"), "utf8"));
  const seam = commands.find((command) => command.file.includes("/platform/windows/"));
  if (!seam) throw new Error(`${build} holds no Windows build`);
  const words = seam.command
    .split(/\s+/)
    .map((word) => word.replace(`-I${join(root, "src")}`, `-I${source}`));
  const kept = [];
  for (let index = 0; index < words.length; ++index) {
    if (words[index] === "-o" || words[index] === "-c") ++index;
    else kept.push(words[index]);
  }
  return { directory: seam.directory, words: kept };
}

function writeProbe(table, { structs, iids }) {
  const headers = new Set();
  const lines = [];
  table.forEach((entry, index) => {
    const declared = declarationOf(structs, entry.name);
    if (!declared) return;
    if (!declared.file.endsWith(".hpp")) {
      offences.push(
        `${entry.name} is declared in ${relative(source, declared.file)}; only a header can be checked`,
      );
      return;
    }
    headers.add(relative(source, declared.file));
    const type = qualified(entry.name);
    if (iids.has(type))
      lines.push(
        `constinit const std::array<std::uint32_t, 4> probe_iid_${index} = as_words(__uuidof(${type}));`,
      );
    entry.methods.forEach(({ method }, slot) => {
      const member = `&${type}::${method}`;
      lines.push(`constinit const decltype(${member}) probe_slot_${index}_${slot} = ${member};`);
    });
  });
  return [
    ...[...headers].sort().map((header) => `#include "${header}"`),
    "#include <array>",
    "#include <bit>",
    "#include <cstdint>",
    "constexpr std::array<std::uint32_t, 4> as_words(const GUID& iid) {",
    "    return std::bit_cast<std::array<std::uint32_t, 4>>(iid);",
    "}",
    'extern "C" {',
    ...lines.map((line) => `extern ${line.replace(/^constinit /, "").replace(/ = .*$/, ";")}\n${line}`),
    "}",
    "",
  ].join("\n");
}

// Each global label of the assembly with the numbers of the data directives that follow it.
function emittedData(assembly) {
  const data = new Map();
  let current = null;
  for (const line of assembly.split("\n")) {
    const label = /^(probe_\w+):/.exec(line);
    if (label) data.set((current = label[1]), []);
    else if (/^\S+:/.test(line)) current = null;
    else if (current) {
      const directive = /^\s+\.(quad|long)\s+(\S+)/.exec(line);
      if (directive) data.get(current).push(directive[2]);
    }
  }
  return data;
}

function iidText(words) {
  const hex = (value, digits) => (Number(value) >>> 0).toString(16).padStart(digits, "0");
  const bytes = words
    .slice(2)
    .flatMap((word) => [0, 8, 16, 24].map((shift) => ((Number(word) >>> 0) >>> shift) & 255));
  const byteText = bytes.map((byte) => byte.toString(16).padStart(2, "0")).join("");
  const second = Number(words[1]) >>> 0;
  return `${hex(words[0], 8)}-${hex(second & 0xffff, 4)}-${hex(second >>> 16, 4)}-${byteText.slice(0, 4)}-${byteText.slice(4)}`;
}

function compare(table, data, iids) {
  table.forEach((entry, index) => {
    const iid = data.get(`probe_iid_${index}`);
    if (iid && iidText(iid) !== entry.iid)
      offences.push(
        `${entry.name}: the code declares the IID ${iidText(iid)}, the table ${entry.iid === noIid ? "none" : entry.iid}`,
      );
    else if (!iid && iids.has(qualified(entry.name))) offences.push(`${entry.name}: the probe holds no IID`);
    entry.methods.forEach(({ slot, method }, position) => {
      const [offset] = data.get(`probe_slot_${index}_${position}`) ?? [];
      // A pointer to a virtual method holds its offset in the table plus one; any other holds an address.
      if (!/^\d+$/.test(offset ?? "") || Number(offset) % pointerSize !== 1)
        offences.push(`${entry.name}::${method} is not a virtual method`);
      else if ((Number(offset) - 1) / pointerSize !== slot)
        offences.push(
          `${entry.name}::${method} is in slot ${(Number(offset) - 1) / pointerSize}, the table says ${slot}`,
        );
    });
  });
}

const table = readTable();
const declarations = scanSources();
checkCompleteness(table, declarations);
const scratch = mkdtempSync(join(tmpdir(), "interfaces-"));
try {
  const probe = join(scratch, "probe.cpp");
  writeFileSync(probe, writeProbe(table, declarations));
  const { directory, words } = compilerCommand();
  const [compiler, ...flags] = words;
  const output = join(scratch, "probe.s");
  try {
    execFileSync(compiler, [...flags, "-S", "-o", output, probe], {
      cwd: directory,
      stdio: ["ignore", "ignore", "pipe"],
    });
    compare(table, emittedData(readFileSync(output, "utf8")), declarations.iids);
  } catch (error) {
    if (!error.stderr) throw error;
    const errors = error.stderr
      .toString()
      .split("\n")
      .filter((line) => / error: /.test(line));
    offences.push(`the probe does not compile:\n  ${errors.join("\n  ")}`);
  }
} finally {
  rmSync(scratch, { recursive: true, force: true });
}

for (const offence of offences) console.error(offence);
process.exit(offences.length > 0 ? 1 : 0);
