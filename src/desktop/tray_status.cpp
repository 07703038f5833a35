/*
 * Copies the recording engine's state into the shared status and picks the matching tray icon. A
 * call of update_tray_status first works out which disk warnings have changed, then writes its
 * figures under a single lock, and last posts a new icon if the state has changed. TrayStatus
 * remembers the disk texts, the folder count and the icon state, so an unchanged situation adds no
 * disk warning and posts no icon.
 */
#include "desktop/tray_status.hpp"

#include "base/numbers.hpp"
#include "base/overloaded.hpp"
#include "desktop/assets.hpp"
#include "desktop/flush_warnings.hpp"

namespace quorvine::desktop {
namespace {

constexpr std::size_t most_warnings = 5;

// With five warnings present, a sixth goes to the front and the oldest falls off the end. The min
// keeps a shorter list from being padded with empty strings.
void add_warning(std::vector<std::string>& warnings, const std::string& text) {
    warnings.insert(warnings.begin(), text);
    warnings.resize(std::min(warnings.size(), most_warnings));
}

void count_recording(StorageUi& storage, const core::RecordingMeta& record) {
    if (!record.media_stamp)
        return;
    storage.change_count = saturating_add(storage.change_count, 1);
    // An unknown total stays unknown; starting it here would pass off one recording's size as that
    // of the whole library.
    if (storage.used_bytes)
        storage.used_bytes = saturating_add(*storage.used_bytes, record.media_stamp->bytes);
}

void update_status(Guarded<DesktopStatus>& guarded, const core::RecordingEngine& engine,
                   TrayStatus::Activity activity, const core::EngineNotices& notices,
                   const std::vector<TrayStatus::Retold>& retold) {
    const std::uint64_t active_bytes = engine.unfinished_bytes();
    const auto status = guarded.lock();
    status->game_running = activity.game_running;
    status->quitting = activity.quitting;
    status->recording = engine.active() != nullptr;
    status->finishing = engine.finishing_count();
    status->storage.active_bytes = active_bytes;
    status->storage.free_bytes = engine.free_space();
    status->storage.warning = engine.storage_warning();
    for (const core::EngineNotice& notice : notices)
        match(
            notice, [&](const core::EngineWarning& warning) { add_warning(status->warnings, warning.text); },
            [&](const core::RecordingFinished& finished) {
                count_recording(status->storage, finished.record);
            });
    // A disk's warning that names one more folder takes the place of the one before, which says less.
    for (const TrayStatus::Retold& warning : retold) {
        // An empty text means that this disk had no warning before. If the old text has already
        // dropped off the list, nothing is erased and the new one still goes in front.
        if (!warning.before.empty())
            std::erase(status->warnings, warning.before);
        add_warning(status->warnings, warning.now);
    }
}

} // namespace

platform::TrayLook tray_look(TrayState state) {
    if (state == TrayState::Recording)
        return {asset("rec.png"), "Kivra: 録画中"};
    if (state == TrayState::GameRunning)
        return {asset("game.png"), "Kivra: VALORANT 起動中（試合を待っている）"};
    return {asset("idle.png"), "Kivra: 待機中"};
}

void TrayStatus::update_tray_status(const core::RecordingEngine& engine, Activity activity,
                                    const core::EngineNotices& notices) {
    update_status(shared_.status, engine, activity, notices, retell_unflushed());
    show(engine.active()         ? TrayState::Recording
         : activity.game_running ? TrayState::GameRunning
                                 : TrayState::Idle);
}

std::vector<TrayStatus::Retold> TrayStatus::retell_unflushed() {
    if (platform::unflushed_folder_count() == seen_unflushed_)
        return {};
    const std::vector<platform::UnflushedFolder> folders =
        platform::unflushed_folders_from(shared_.unflushed_folders_before);
    // Derived from the list just read, not from the count compared above, so a folder noted
    // between the two calls is not counted as seen without being told.
    seen_unflushed_ = shared_.unflushed_folders_before + folders.size();
    std::vector<Retold> retold;
    for (DiskWarning& warning : flush_warnings(folders))
        if (std::string& told = told_disks_[warning.disk]; told != warning.text) {
            // The old text is copied before the new one replaces it; it is empty for a disk met
            // for the first time.
            retold.push_back({told, warning.text});
            told = std::move(warning.text);
        }
    return retold;
}

void TrayStatus::show(TrayState state) {
    // shown_ starts empty, so the first call posts an icon whatever the state is.
    if (std::exchange(shown_, state) != state)
        shared_.shell.post([&shell = shared_.shell, state] { shell.set_tray_look(tray_look(state)); });
}

} // namespace quorvine::desktop
