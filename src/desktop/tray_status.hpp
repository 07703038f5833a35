#pragma once

#include "desktop/flush_warnings.hpp"
#include "desktop/shared.hpp"

#include <map>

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

    /// A warning about a disk that takes the place of the one told of it before, if any.
    struct Retold {
        std::string before;
        std::string now;
    };

    explicit TrayStatus(Shared& shared) : shared_(shared), seen_unflushed_(shared.unflushed_folders_before) {}

    void update_tray_status(const core::RecordingEngine& engine, Activity activity,
                            const core::EngineNotices& notices);

private:
    std::vector<Retold> retell_unflushed();
    void show(TrayState state);

    Shared& shared_;
    std::optional<TrayState> shown_;
    /// How many folders that could not be flushed the process had noted at the last look.
    std::size_t seen_unflushed_;
    /// What the status last told of each disk on which flushes did not happen.
    std::map<DiskKey, std::string> told_disks_;
};

} // namespace quorvine::desktop
