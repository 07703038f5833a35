import { html, nothing, type TemplateResult } from "lit-html";
import { data } from "../state/data";
import { desktop } from "../state/desktop";
import { page } from "../state/page";
import { mayManageCommunity } from "../state/rights";
import { icon, type IconName } from "../ui/icons";
import { banner } from "./banner";
import { PAGES, routeTitle, type PageName } from "./route";
import { closeSideMenu, openDrawer, sideMenu, toggleSideMenu } from "./side-menu";
import { accountLabel, recorderLabel } from "./status-texts";

const NAVIGATION: [PageName, IconName][] = [
  ["overview", "grid"],
  ["clips", "film"],
  ["stats", "chart"],
  ["analysis", "target"],
  ["admin", "shield"],
  ["settings", "settings"],
];

export function focusMain(): void {
  document.getElementById("main")?.focus({ preventScroll: true });
}

function skipToMain(event: Event): void {
  event.preventDefault();
  focusMain();
}

export function recordingBadge(): TemplateResult {
  const status = desktop.state?.recording;
  return html`<span
    data-recording-status
    role="status"
    title="録画状態"
    ?hidden=${!status}
    ?data-active=${status?.recording}
    >${status && recorderLabel(status)}</span
  >`;
}

function libraryStatus(): string {
  if (data.ready) return `試合 ${data.matches.length} 件・クリップ ${data.clips.length} 本`;
  return data.failed ? "読み込みに失敗" : "読み込み中";
}

function navigationLink([name, iconName]: [PageName, IconName]): TemplateResult {
  return html`<a
    href="#${name}"
    data-route=${name}
    aria-current=${name === page.route.page ? "page" : nothing}
    ?hidden=${name === "admin" && !mayManageCommunity()}
    >${icon(iconName)}${PAGES[name]}</a
  >`;
}

function sidebar(): TemplateResult {
  return html`<aside class="sidebar">
    <a class="brand" href="#overview" aria-label="Kivra ダッシュボード">
      <svg viewBox="0 0 32 32" aria-hidden="true">
        <rect width="32" height="32" rx="8" />
        <path d="m7 22 6-8 4 4 6-7" />
        <circle cx="24" cy="10" r="2.6" />
      </svg>
      <strong>KIVRA</strong>
      <small>MATCH REVIEW &amp; CLIPS</small>
    </a>
    <nav class="side-nav" aria-label="メインメニュー">
      <p class="eyebrow">ワークスペース</p>
      ${NAVIGATION.map(navigationLink)}
    </nav>
    <div class="side-foot">
      ${recordingBadge()}
      <a href="#settings"
        >${icon("user")}<span id="side-account">${accountLabel(page.auth, desktop.state?.account)}</span></a
      >
      <p id="side-status">${libraryStatus()}</p>
    </div>
  </aside>`;
}

function topBar(): TemplateResult {
  const riotId = desktop.state?.account.display_name;
  return html`<header class="topbar">
    <button
      type="button"
      class="icon-button menu-button"
      aria-label="メニュー"
      aria-expanded=${sideMenu.open}
      @click=${toggleSideMenu}
    >
      ${icon("menu")}
    </button>
    <strong id="topbar-page">${routeTitle(page.route)}</strong>
    ${recordingBadge()}
    <a id="mobile-account" href="#settings" ?hidden=${!riotId}>${riotId}</a>
  </header>`;
}

export function frame(screen: TemplateResult): TemplateResult {
  // The open drawer is a dialog of its own: the page under it, its top bar too, is out of reach meanwhile.
  const behind = openDrawer() !== null;
  return html`<a class="skip button primary" href="#main" ?inert=${behind} @click=${skipToMain}
      >メインへ移動</a
    >
    <div class="shell ${sideMenu.open ? "menu-open" : ""}">
      ${sidebar()}
      <div class="workspace" ?inert=${behind}>
        ${topBar()}
        <div class="content">
          ${banner()}
          <main id="main" tabindex="-1">${screen}</main>
        </div>
      </div>
    </div>
    <div class="side-scrim" ?hidden=${!sideMenu.open} @click=${() => closeSideMenu()}></div>`;
}
