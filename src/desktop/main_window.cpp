/*
 * Creates the application's window and brings it forward on request. The page is steered by
 * setting its location hash, and closing only hides the window, so the same one is presented again
 * later.
 */
#include "desktop/main_window.hpp"

#include "desktop/account_tasks.hpp"
#include "desktop/assets.hpp"
#include "desktop/navigation_filter.hpp"

namespace quorvine::desktop {
namespace {

void hide_main_window(platform::Shell& shell) {
    // A clip would otherwise go on playing out of sight.
    shell.run_script("document.querySelectorAll('dialog[open]').forEach(dialog => dialog.close())");
    shell.hide_window();
}

} // namespace

Result<void> create_main_window(Shared& shared, const std::optional<std::string>& dashboard_url) {
    platform::WindowDescription window{
        .title = "Kivra",
        .icon_png = asset("icon.png"),
        .size = {1360, 860},
        .minimum_size = {800, 560},
        .page = platform::PageSource{std::string(asset("index.html"))},
        .may_navigate = navigation_filter(dashboard_url),
        .on_close_request = [&shell = shared.shell] { hide_main_window(shell); },
    };
    // Replaces the built-in page set above, which stays when there is no dashboard.
    if (dashboard_url)
        window.page = platform::PageAddress{*dashboard_url};
    return shared.shell.create_window(std::move(window));
}

void show_overview(Shared& shared) {
    if (!shared.shell.has_window())
        return;
    // Has to be asked before present_window, after which the window would no longer count as
    // hidden.
    if (!shared.shell.is_window_visible())
        shared.shell.run_script("location.hash = '#overview'");
    shared.shell.present_window();
    spawn_account_refresh(shared);
}

void show_settings(Shared& shared) {
    show_overview(shared);
    // Comes after show_overview, which may itself have sent a hidden window to the overview.
    shared.shell.run_script("location.hash = '#settings'");
}

} // namespace quorvine::desktop
