#pragma once

#include "desktop/shared.hpp"

namespace quorvine::desktop {

enum class TrayState { Idle, GameRunning, Recording };

platform::TrayLook tray_look(TrayState state);

/// Shows what the controller is doing, in the status and on the tray icon.
class TrayStatus {
public:
    struct Activity {
        bool game_running = false;
        bool quitting = false;
    };

    explicit TrayStatus(Shared& shared) : shared_(shared), told_unflushed_(shared.unflushed_folders_before) {}

    void update_tray_status(const core::RecordingEngine& engine, Activity activity,
                            const core::EngineNotices& notices);

private:
    void show(TrayState state);

    Shared& shared_;
    std::optional<TrayState> shown_;
    /// The folders that could not be flushed of which the status has told.
    std::size_t told_unflushed_;
};

} // namespace quorvine::desktop
