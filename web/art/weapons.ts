// Side views with the muzzle to the right, put together from a few parts about the bore line y = 0.
import { picture, type Picture } from "./picture";

interface Silhouette {
  width: number;
  parts: string[];
}

const bar = (from: number, to: number, top: number, bottom: number) =>
  `M${from} ${top}H${to}V${bottom}H${from}Z`;
const barrel = (from: number, to: number, gauge = 3) => bar(from, to, -gauge / 2, gauge / 2);
const receiver = (from: number, to: number, depth = 7) =>
  `M${from} -3l4-2H${to - 4}l4 3V${depth - 3}l-4 3H${from}Z`;
const stock = (to: number) => `M3-3H${to}V5L${to - 8} 6 8 15H3Z`;
const frameStock = (to: number) => `M3-3H${to}V1H8V8L${to} 2V6L6 14H3Z`;
const trigger = (x: number) => `M${x} 5h10v8h-11l.5-2h8.5v-4h-8Z`;
const grip = (x: number) => `M${x} 5h8l-5 18-8-2Z${trigger(x + 7)}`;
const magazine = (x: number, length: number, width = 8) => `M${x} 5h${width}l2 ${length}h-${width}Z`;
const curvedMagazine = (x: number) => `M${x} 5h10q1 11 8 18l-8 5q-9-9-10-23Z`;
const drum = (x: number, width: number) => `M${x} 5h${width}v13l-4 5h-${width - 8}l-4-5Z`;
const sight = (x: number) => `M${x} -2l2-7h2v7Z`;
const scope = (x: number, length: number) =>
  `M${x} -14l7 2h${length - 16}l9-3v9l-9-2h-3v4h-${length - 22}v-4h-3l-7 1Z`;
const pistol = (x: number, to: number) =>
  `M${x + 2} -6H${to}V5H${x + 22}l-6 25H${x}l7-25H${x}Z${trigger(x + 21)}${sight(to - 7)}`;

const gun = (width: number, ...parts: string[]): Silhouette => ({ width, parts });

const silhouettes: Record<string, Silhouette> = {
  classic: gun(87, pistol(14, 72)),
  shorty: gun(
    100,
    "M4 18L14 0 30-5H46V7H28L14 24Z",
    bar(46, 96, -5, -1),
    bar(46, 96, 0, 4),
    bar(48, 76, 5, 9),
    trigger(28),
  ),
  frenzy: gun(87, pistol(12, 66), barrel(66, 76, 5), magazine(52, 20, 7)),
  ghost: gun(112, pistol(4, 62), barrel(63, 108, 8)),
  bandit: gun(92, pistol(8, 76), bar(46, 74, 6, 10), barrel(76, 84, 4)),
  sheriff: gun(100, pistol(6, 50), bar(28, 48, -8, 8), bar(50, 94, -6, 2), sight(88)),
  stinger: gun(
    116,
    frameStock(28),
    receiver(28, 96, 9),
    grip(40),
    magazine(68, 16),
    barrel(96, 112, 4),
    sight(84),
  ),
  spectre: gun(
    136,
    frameStock(28),
    receiver(28, 94),
    grip(38),
    magazine(62, 24, 7),
    barrel(95, 132, 8),
    sight(36),
  ),
  bucky: gun(
    152,
    stock(38),
    receiver(38, 78),
    trigger(42),
    bar(78, 148, -4, 0),
    bar(78, 138, 1, 4),
    bar(88, 118, 2, 9),
  ),
  judge: gun(140, stock(30), receiver(30, 112, 9), grip(38), drum(62, 22), barrel(112, 136, 7), sight(102)),
  bulldog: gun(
    136,
    receiver(3, 108, 10),
    bar(3, 10, 0, 16),
    magazine(22, 20, 10),
    grip(58),
    scope(48, 30),
    barrel(108, 132, 4),
  ),
  guardian: gun(
    160,
    stock(34),
    receiver(34, 120),
    grip(42),
    magazine(66, 12, 12),
    barrel(120, 156),
    sight(44),
    sight(112),
  ),
  phantom: gun(
    160,
    stock(30),
    receiver(30, 116),
    grip(40),
    magazine(64, 21, 10),
    barrel(117, 156, 8),
    sight(38),
    sight(106),
  ),
  vandal: gun(
    160,
    frameStock(34),
    receiver(34, 118),
    grip(44),
    curvedMagazine(68),
    barrel(118, 156, 4),
    sight(140),
    sight(52),
  ),
  warden: gun(
    160,
    stock(32),
    receiver(32, 124),
    grip(42),
    curvedMagazine(66),
    scope(48, 34),
    barrel(124, 156, 4),
  ),
  marshal: gun(160, stock(42), receiver(42, 104, 5), trigger(46), scope(50, 36), barrel(104, 157)),
  outlaw: gun(
    160,
    stock(38),
    receiver(38, 100),
    grip(46),
    scope(46, 42),
    bar(100, 156, -4, -1),
    bar(100, 156, 0, 3),
  ),
  operator: gun(
    160,
    frameStock(34),
    receiver(34, 108, 8),
    grip(42),
    magazine(68, 10, 14),
    scope(44, 50),
    barrel(108, 148, 4),
    barrel(146, 157, 8),
  ),
  ares: gun(160, stock(28), receiver(28, 124, 8), grip(36), drum(62, 26), barrel(124, 156, 5), sight(116)),
  odin: gun(
    160,
    stock(26),
    receiver(26, 128, 11),
    grip(34),
    bar(60, 92, 8, 28),
    bar(56, 92, -10, -4),
    magazine(106, 16, 6),
    barrel(128, 157, 7),
  ),
  melee: gun(120, "M6 3L42 1V13L10 16 4 11Z", bar(43, 48, -5, 19), "M49 0H92L116-3Q104 15 84 15H49Z"),
};

const height = 50;
const boreLine = 17;

export function weaponIcon(slug: string): Picture {
  const silhouette = silhouettes[slug];
  if (!silhouette) throw new Error(`No silhouette for the weapon "${slug}"`);
  const shapes = silhouette.parts.map((part) => `<path d="${part}"/>`).join("");
  // The dark rim keeps the pale body visible on the light theme.
  return picture(
    silhouette.width,
    height,
    `<linearGradient id="steel" gradientUnits="userSpaceOnUse" x2="0" y1="-8" y2="26">
      <stop stop-color="#eef0f6"/><stop offset="1" stop-color="#939bb0"/></linearGradient>`,
    `<g transform="translate(0 ${boreLine})"><g stroke="#464c60" stroke-width="2" stroke-linejoin="round">${shapes}</g>`,
    `<g fill="url(#steel)">${shapes}</g></g>`,
  );
}
