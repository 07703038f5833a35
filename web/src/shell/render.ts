import { html, render, type TemplateResult } from "lit-html";
import { data } from "../state/data";
import { page } from "../state/page";
import { errorNote, loadingState, pageHeading } from "../ui/panels";
import { keepingFocus } from "../ui/focus";
import { handFocusOnFromLeftRow } from "../ui/row-handover";
import { frame } from "./frame";
import { PAGES, routeTitle, type PageName } from "./route";
import type { Screen } from "./screen";
import { themeInForce } from "../state/theme";

export type Screens = Record<PageName, Screen>;

/** The screens that show the library, and so wait for its first load. */
export const DESCRIPTIONS: Partial<Record<PageName, string>> = {
  overview: "直近の成績と前回のプレイ",
  clips: "見どころのクリップと、試合のまるごと録画",
  stats: "アクトごとの成績と対戦履歴",
  analysis: "勝敗を問わず、試合ごとに振り返る",
};

const LOAD_FAILURE = "試合データを読み込めませんでした。ページを再読み込みしてください。";

function waitingScreen(name: PageName): TemplateResult {
  return html`${pageHeading(PAGES[name], DESCRIPTIONS[name])}${data.failed ? errorNote(LOAD_FAILURE) : loadingState()}`;
}

function updateHead(): void {
  const title = `${routeTitle(page.route)} | Kivra`;
  if (document.title !== title) document.title = title;
  const { dataset } = document.documentElement;
  if (dataset.theme !== themeInForce()) dataset.theme = themeInForce();
}

export class Renderer {
  private shown: Screen | undefined;
  private drawing = false;
  private stale = false;

  constructor(
    private readonly root: HTMLElement,
    private readonly screens: Screens,
  ) {}

  /** A request made while drawing, by a hook or a blur handler, is served right after. */
  draw(): void {
    this.stale = true;
    if (this.drawing) return;
    this.drawing = true;
    try {
      while (this.stale) {
        this.stale = false;
        this.drawOnce();
      }
    } finally {
      this.drawing = false;
    }
  }

  land(): boolean {
    return this.shown?.land?.(page.route) ?? false;
  }

  private drawOnce(): void {
    const { route } = page;
    const screen = data.ready || !(route.page in DESCRIPTIONS) ? this.screens[route.page] : undefined;
    if (screen !== this.shown) this.shown?.leave?.();
    this.shown = screen;
    updateHead();
    keepingFocus(this.root, "#main", () =>
      render(frame(screen?.render(route) ?? waitingScreen(route.page)), this.root),
    );
    screen?.afterRender?.(route);
    handFocusOnFromLeftRow();
  }
}
