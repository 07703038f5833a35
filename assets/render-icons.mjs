// Draws icons/ and tray/ anew: `node assets/render-icons.mjs`, once the dashboard's packages are installed.
import { writeFile } from "node:fs/promises";
import { createRequire } from "node:module";

const sharp = createRequire(new URL("../web/", import.meta.url))("sharp");

const BRAND = { ground: "#2b1d57", line: "#a78bfa", dot: "#fff", dotRadius: 2.6 };
const TRAY = {
  idle: { ground: "#45454f", line: "#c9c9d4", dot: "#c9c9d4", dotRadius: 2.6 },
  game: { ground: "#6d3fe0", line: "#fff", dot: "#fff", dotRadius: 2.6 },
  rec: { ground: "#e02438", line: "#fff", dot: "#fff", dotRadius: 4.6 },
};

function png({ ground, line, dot, dotRadius }, size) {
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="0 0 32 32">
    <rect width="32" height="32" rx="8" fill="${ground}"/>
    <path d="m7 22 6-8 4 4 6-7" fill="none" stroke="${line}" stroke-width="2.6"
          stroke-linecap="round" stroke-linejoin="round"/>
    <circle cx="24" cy="10" r="${dotRadius}" fill="${dot}"/>
  </svg>`;
  return sharp(Buffer.from(svg)).png({ compressionLevel: 9 }).toBuffer();
}

async function ico(look, sizes) {
  const images = await Promise.all(sizes.map((size) => png(look, size)));
  const directory = Buffer.alloc(6 + 16 * sizes.length);
  directory.writeUInt16LE(1, 2); // an icon, not a cursor
  directory.writeUInt16LE(sizes.length, 4);
  let offset = directory.length;
  images.forEach((image, index) => {
    const entry = directory.subarray(6 + 16 * index);
    entry.fill(sizes[index] % 256, 0, 2); // width and height
    entry.writeUInt16LE(1, 4); // planes
    entry.writeUInt16LE(32, 6); // bits per pixel
    entry.writeUInt32LE(image.length, 8);
    entry.writeUInt32LE(offset, 12);
    offset += image.length;
  });
  return Buffer.concat([directory, ...images]);
}

const save = async (name, bytes) => writeFile(new URL(name, import.meta.url), await bytes);

await save("icons/icon.png", png(BRAND, 256));
await save("icons/icon.ico", ico(BRAND, [16, 32, 48, 256]));
for (const [state, look] of Object.entries(TRAY)) await save(`tray/${state}.png`, png(look, 32));
