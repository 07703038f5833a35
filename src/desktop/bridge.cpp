/*
 * Serves the dashboard server's calls out of `Shared`. The state is put together from a copy of
 * the status, a view of the account and the updater's status, while actions and playback are
 * passed on to the code that carries them out. The mode filter figures are costly, so they are
 * stored in the shared status and made anew when the account's generation moves on.
 */
#include "desktop/bridge.hpp"

#include "account/account_view.hpp"
#include "desktop/account_tasks.hpp"
#include "desktop/desktop_actions.hpp"
#include "json/json.hpp"

namespace quorvine::desktop {
namespace {

/// The figures take a look at every record, so they are kept for as long as the account stays the same.
void refresh_mode_filter_figures(Shared& shared, const account::AccountView& view, StorageUi& shown) {
    // While signed out the stored figures are not trusted, and the caller's copy is emptied below.
    if (view.is_signed_in() && shown.mode_filter_generation == view.generation)
        return;
    shown.show_mode_filter({});
    if (!view.is_signed_in())
        return;
    const account::AccountModeFilterSummary summary = account::collect_account_mode_filter(shared.account);
    // The account can change while the records are read. A summary of another generation is
    // dropped, so the figures stay empty and a later call collects them again.
    if (summary.generation == view.generation) {
        shown.show_mode_filter(summary);
        // `shown` is the caller's copy, so the shared status has to be given the figures as well.
        shared.status.lock()->storage.show_mode_filter(summary);
    }
}

} // namespace

json::Value Bridge::desktop_state() {
    // With a copy, the status lock is not held while the account and its records are read.
    DesktopStatus status = shared_.status.copy();
    const account::AccountView view = account::build_account_view(shared_.account);
    refresh_mode_filter_figures(shared_, view, status.storage);
    return json::Object{
        {"account", json::to_value(view)},
        {"av1_available", status.av1_available},
        {"guest_theme", json::name_of(status.guest_theme)},
        {"max_storage_limit_gb", max_storage_limit_gb},
        {"quality_choices", json::to_value(core::QualityChoices{})},
        {"recording", json::to_value(status)},
        {"update", json::to_value(shared_.updater.status())},
    };
}

Result<void> Bridge::run_desktop_action(const server::DesktopAction& action) {
    return handle_desktop_action(shared_, action);
}

Result<std::optional<json::Value>> Bridge::run_community_action(std::uint64_t generation,
                                                                const server::CommunityAction& operation) {
    return guarded_community_action(shared_, generation, operation);
}

std::optional<Path> Bridge::cached_playable_file(const Path& source) {
    return shared_.playback.find_cached_playback(source);
}

Result<void> Bridge::prepare_playback(const Path& source, const CancelCheck& account_changed) {
    return shared_.playback.make_playable(source, [&] {
        using enum tools::PlaybackObstacle;
        if (account_changed())
            return Superseded;
        // The lock is a temporary that is released before `is_machine_free` runs.
        if (shared_.status.lock()->quitting)
            return Quitting;
        return is_machine_free(shared_) ? None : GameOrRecording;
    });
}

} // namespace quorvine::desktop
