import { nothing } from "lit-html";
import { unsafeHTML } from "lit-html/directives/unsafe-html.js";
import * as lucide from "lucide-static";

const ICONS = {
  grid: lucide.LayoutGrid,
  film: lucide.Film,
  chart: lucide.ChartColumn,
  target: lucide.Crosshair,
  menu: lucide.Menu,
  calendar: lucide.Calendar,
  "chevron-down": lucide.ChevronDown,
  "chevron-right": lucide.ChevronRight,
  "chevron-left": lucide.ChevronLeft,
  close: lucide.X,
  trash: lucide.Trash2,
  trophy: lucide.Trophy,
  cross: lucide.CircleX,
  pulse: lucide.Activity,
  shield: lucide.Shield,
  settings: lucide.Settings,
  check: lucide.Check,
  info: lucide.Info,
  warning: lucide.TriangleAlert,
  user: lucide.UserRound,
  folder: lucide.Folder,
  play: lucide.Play,
  pause: lucide.Pause,
  star: lucide.Star,
  volume: lucide.Volume2,
  mute: lucide.VolumeX,
  fullscreen: lucide.Maximize,
};

export type IconName = keyof typeof ICONS;

export function iconMarkup(name: IconName): string {
  return ICONS[name].trim().replace(/class="[^"]*"/, `class="line-icon ${name}-icon" aria-hidden="true"`);
}

/** The only markup that is not escaped: it comes from the table above, never from data. */
export function icon(name: IconName | undefined) {
  return name ? unsafeHTML(iconMarkup(name)) : nothing;
}
