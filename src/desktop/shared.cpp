/*
 * Supplies the folders, the updater and the idle checks that the application's threads share.
 */
#include "desktop/shared.hpp"

#include "base/version.hpp"
#include "core/game_process.hpp"
#include "platform/ffmpeg_profile.hpp"
#include "platform/folders.hpp"
#include "platform/self_update.hpp"

namespace quorvine::desktop {

Path data_folder() {
    return platform::local_data_folder() / "quorvine";
}

Path ffmpeg_path() {
    return platform::ffmpeg_profile().system_ffmpeg.value_or(tools::ffmpeg_exe_path(data_folder()));
}

tools::Updater new_updater(const Shared& shared) {
    // Runs while Shared is still being constructed, so it reads only the options, which are
    // initialised earlier. The status is read later, when the callback is called.
    return {shared.options.services.update_source(),
            std::string(app_version),
            {[&shared] { return is_machine_free(shared); }, platform::start_self_update}};
}

bool is_app_idle(const Shared& shared) {
    // One lock for all four fields, so they belong to the same moment. Callers must not hold the
    // status already.
    const auto status = shared.status.lock();
    return !status->game_running && !status->recording && status->finishing == 0 && !status->quitting;
}

bool is_game_running(const Shared& shared) {
    return core::is_game_running(shared.options.game_process);
}

bool is_machine_free(const Shared& shared) {
    // The system is asked about the game's process only if the status already says idle.
    return is_app_idle(shared) && !is_game_running(shared);
}

} // namespace quorvine::desktop
