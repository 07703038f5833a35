/*
 * Checks for updates on a background thread, passes the result to the tray menu, and asks the
 * application to quit once an update is installed.
 */
#include "desktop/updates.hpp"

#include "desktop/tray_menu.hpp"
#include "platform/thread.hpp"

namespace quorvine::desktop {
namespace {

constexpr std::chrono::hours between_checks(6);

[[noreturn]] void update_loop(Shared& shared) {
    std::this_thread::sleep_for(shared.options.waits.first_update_check);
    while (true) {
        check_for_update(shared).ignore(); // a failure shows in the status
        std::this_thread::sleep_for(between_checks);
    }
}

} // namespace

Result<void> start_update_loop(Shared& shared) {
    if (!shared.updater.status().enabled)
        return {};
    refresh_update_menu_item(shared, std::nullopt);
    // The detached loop never returns, so shared has to outlive it.
    TRY(platform::Thread::start("updates", [&shared] { update_loop(shared); })).detach();
    return {};
}

Result<void> check_for_update(Shared& shared) {
    // A failed check returns here and leaves the menu item as it was.
    TRY(shared.updater.update_check_once());
    refresh_update_menu_item(shared, shared.updater.status().available);
    return {};
}

Result<void> install_update(Shared& shared) {
    TRY(shared.updater.install_update());
    shared.commands.send(Quit{});
    return {};
}

} // namespace quorvine::desktop
