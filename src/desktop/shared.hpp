#pragma once

#include "account/account_context.hpp"
#include "base/channel.hpp"
#include "base/guarded.hpp"
#include "base/timed_mutex.hpp"
#include "desktop/controller_command.hpp"
#include "desktop/options.hpp"
#include "desktop/status.hpp"
#include "platform/flush_log.hpp"
#include "platform/shell.hpp"
#include "tools/playback_cache.hpp"
#include "tools/replay_timeline.hpp"
#include "tools/updater.hpp"

#include <atomic>

namespace quorvine::desktop {

struct Shared;

/// Holds the library, the fetched tools and the playback copies.
Path data_folder();
/// The system's own, or else the place to which it is fetched.
Path ffmpeg_path();

tools::Updater new_updater(const Shared& shared);

/// What every thread of the application may reach. It lives until the process ends.
struct Shared {
    const Options options;
    /// The folders that could not be flushed before this run began are not told of. The application gives
    /// the count from before it made any folder; where none is given, it is the count as this is made.
    const std::size_t unflushed_folders_before = platform::unflushed_folder_count();
    /// Other threads than the main one may only `post` to it.
    platform::Shell& shell;
    /// Set once the shell is being set up. The server may be asked earlier than that.
    std::atomic<bool> shell_ready = false;
    /// The only way to change the configuration, and the only way out. Closed once the controller has quit.
    Channel<ControllerCommand> commands;
    /// Held while the save folder or the recording settings change, and by the library's passes that rely
    /// on them. It is taken before `status`. The controller waits for it a turn at a time.
    TimedMutex settings_lock;
    /// Never held during work on files.
    Guarded<DesktopStatus> status;
    account::AccountContext account;
    tools::ReplayReader replay_reader{data_folder(), options.services.tool_source()};
    tools::Updater updater = new_updater(*this);
    tools::PlaybackCache playback{ffmpeg_path(), data_folder() / "playback"};
};

/// Whether background work may use the machine.
bool is_app_idle(const Shared& shared);

/// Asks the system, whereas the status may be a turn behind.
bool is_game_running(const Shared& shared);

/// `is_app_idle`, and the game has not started since the last turn either.
bool is_machine_free(const Shared& shared);

} // namespace quorvine::desktop
