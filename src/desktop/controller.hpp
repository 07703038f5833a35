#pragma once

#include "desktop/match_follower.hpp"
#include "desktop/shared.hpp"
#include "desktop/tray_status.hpp"

namespace quorvine::desktop {

struct ControllerHooks {
    /// The controller adds the mode gate.
    core::EngineHooks engine;
    std::function<bool()> game_probe;
};

/// Records the matches, and is the only writer of the configuration. It belongs to one thread.
class Controller {
public:
    /// Also closes the recordings that an earlier run left open.
    Controller(Shared& shared, ConfigFile config_file, Path log_path, ControllerHooks hooks);
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    /// Serves `Shared::commands`, with a turn after each and between them, until it has quit. A recorder may
    /// still be stuck then, and the destructor would wait for it.
    void run();

    void run_turn(MatchFollower::Instant now);

private:
    Result<void> apply(const SettingChange& change);
    /// Runs turns until it has the lock.
    std::unique_lock<TimedMutex> wait_for_settings_lock();
    Result<void> set_save_dir(const Path& path);
    Result<void> set_recording_settings(const core::RecordingSettings& settings);
    void quit();

    const AppConfig& config() const { return config_file_.config(); }
    bool has_open_recordings() const { return engine_.active() || engine_.finishing_count() > 0; }
    recorder::CaptureConfig capture_config() const;
    core::EngineHooks with_mode_gate(core::EngineHooks hooks) const;
    void publish(const core::EngineNotices& notices);

    Shared& shared_;
    ConfigFile config_file_;
    std::function<bool()> game_probe_;
    core::RecordingEngine engine_;
    MatchFollower follower_;
    TrayStatus tray_status_;
    bool quitting_ = false;
};

} // namespace quorvine::desktop
