#include "desktop/shared.hpp"

#include "core/game_process.hpp"
#include "platform/folders.hpp"

namespace quorvine::desktop {

Path data_folder() {
    return platform::local_data_folder() / "quorvine";
}

bool is_app_idle(const Shared& shared) {
    const auto status = shared.status.lock();
    return !status->game_running && !status->recording && status->finishing == 0 && !status->quitting;
}

bool is_game_running(const Shared& shared) {
    return core::is_game_running(shared.options.game_process);
}

} // namespace quorvine::desktop
