#include "desktop/tray_status.hpp"

#include "base/numbers.hpp"
#include "base/overloaded.hpp"
#include "desktop/assets.hpp"

namespace quorvine::desktop {
namespace {

constexpr std::size_t most_warnings = 5;

void add_warning(std::vector<std::string>& warnings, const std::string& text) {
    warnings.insert(warnings.begin(), text);
    warnings.resize(std::min(warnings.size(), most_warnings));
}

void count_recording(StorageUi& storage, const core::RecordingMeta& record) {
    if (!record.media_stamp)
        return;
    storage.change_count = saturating_add(storage.change_count, 1);
    if (storage.used_bytes)
        storage.used_bytes = saturating_add(*storage.used_bytes, record.media_stamp->bytes);
}

/// A folder that the disk does not flush is told of once: what is saved there is kept, but a power cut soon
/// after a change may undo it.
std::string unflushed_folder_warning(const Path& folder) {
    return fmt::format(
        "{} はディスクへの書き出しに応じないため、停電の直後には最後の変更が失われることがあります",
        to_utf8(folder));
}

void update_status(Guarded<DesktopStatus>& guarded, const core::RecordingEngine& engine,
                   TrayStatus::Activity activity, const core::EngineNotices& notices,
                   const std::vector<Path>& unflushed) {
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
    for (const Path& folder : unflushed)
        add_warning(status->warnings, unflushed_folder_warning(folder));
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
    const std::vector<Path> unflushed = platform::unflushed_folders_from(told_unflushed_);
    told_unflushed_ += unflushed.size();
    update_status(shared_.status, engine, activity, notices, unflushed);
    show(engine.active()         ? TrayState::Recording
         : activity.game_running ? TrayState::GameRunning
                                 : TrayState::Idle);
}

void TrayStatus::show(TrayState state) {
    if (std::exchange(shown_, state) != state)
        shared_.shell.post([&shell = shared_.shell, state] { shell.set_tray_look(tray_look(state)); });
}

} // namespace quorvine::desktop
