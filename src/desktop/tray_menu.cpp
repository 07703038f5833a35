/*
 * Builds the tray menu and turns a click on one of its items into an action. The ids "library",
 * "folder", "update" and "quit" tie the two together: tray_menu puts them in, and
 * on_tray_menu_event compares against the same strings. A change of the update item rebuilds the
 * whole menu and replaces it through a task posted to the shell.
 */
#include "desktop/tray_menu.hpp"

#include "base/log.hpp"
#include "desktop/main_window.hpp"
#include "desktop/tray_status.hpp"
#include "platform/files.hpp"
#include "platform/opener.hpp"

namespace quorvine::desktop {
namespace {

using platform::MenuItem;

std::vector<MenuItem> tray_menu(const std::optional<MenuItem>& update_item) {
    std::vector<MenuItem> menu = {{"library", "Kivra を開く"}, {"folder", "録画フォルダを開く"}};
    if (update_item)
        menu.push_back(*update_item);
    menu.emplace_back();
    menu.push_back({"quit", "終了"});
    return menu;
}

// Both forms keep the id "update", so a click reaches the same branch with or without a newer
// version.
MenuItem update_menu_item(const std::optional<std::string>& available_version) {
    if (!available_version)
        return {"update", "最新の版を使っています", false};
    return {"update", fmt::format("新しい版（{}）があります", *available_version)};
}

void on_tray_menu_event(Shared& shared, const std::string& id) {
    if (id == "library") {
        show_overview(shared);
    } else if (id == "folder") {
        if (const Result<void> opened = open_save_folder(shared); !opened)
            log_line("{}", opened.error());
    } else if (id == "update") {
        show_settings(shared);
    } else if (id == "quit") {
        shared.commands.send(Quit{});
    }
}

} // namespace

Result<void> create_tray(Shared& shared) {
    return shared.shell.create_tray({
        .look = tray_look(TrayState::Idle),
        .menu = tray_menu(std::nullopt),
        .on_menu_item = [&shared](const std::string& id) { on_tray_menu_event(shared, id); },
        .clicked_item = "library",
    });
}

void refresh_update_menu_item(Shared& shared, const std::optional<std::string>& available_version) {
    // The menu is built on the calling thread and captured by value, because available_version may
    // be gone when the task runs.
    shared.shell.post([&shell = shared.shell, menu = tray_menu(update_menu_item(available_version))] {
        shell.set_tray_menu(menu);
    });
}

Result<void> open_save_folder(const Shared& shared) {
    constexpr std::string_view not_opened = "保存先を開けません: ";
    // The lock lasts only for this statement, so the status is not held during the file system
    // calls below.
    const Path folder = to_path(shared.status.lock()->save_dir);
    TRY(platform::create_folders(folder).context(not_opened));
    return platform::open_folder(folder).context(not_opened);
}

} // namespace quorvine::desktop
