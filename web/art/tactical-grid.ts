// Real positions are drawn over this picture, so it shows a neutral grid and invents no walls.
import { lettering } from "./lettering";
import { picture, times, type Picture } from "./picture";

const size = 1024;
const sectors = 8;
const sector = size / sectors;
const ink = "#9fb0d6";

function lines(step: number, opacity: number): string {
  const path = times(
    size / step - 1,
    (index) => `M${(index + 1) * step} 0V${size}M0 ${(index + 1) * step}H${size}`,
  );
  return `<path d="${path.join("")}" stroke="${ink}" stroke-width="2" opacity="${opacity}"/>`;
}

function crossings(): string {
  const inner = sectors - 1;
  const marks = times(
    inner * inner,
    (index) =>
      `M${((index % inner) + 1) * sector - 8} ${(Math.floor(index / inner) + 1) * sector}h16m-8-8v16`,
  );
  return `<path d="${marks.join("")}" stroke="${ink}" stroke-width="2" opacity=".45"/>`;
}

function sectorLabels(): string {
  const style = `fill="${ink}" opacity=".55"`;
  const labels = times(sectors, (index) => {
    const middle = (index + 0.5) * sector;
    return (
      lettering("ABCDEFGH".charAt(index), middle, 22, 22, style) +
      lettering(String(index + 1), 20, middle, 22, style)
    );
  });
  return labels.join("");
}

export function tacticalGrid(slug: string): Picture {
  return picture(
    size,
    size,
    `<rect width="${size}" height="${size}" rx="12" fill="#171c2b"/>`,
    lines(sector / 4, 0.05),
    lines(sector, 0.13),
    crossings(),
    sectorLabels(),
    lettering([...slug.toUpperCase()].join(" "), size / 2, size - 48, 36, `fill="${ink}" opacity=".35"`),
  );
}
