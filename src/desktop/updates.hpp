#pragma once

#include "desktop/shared.hpp"

namespace quorvine::desktop {

/// Gives the tray its item and starts the periodic checks, in a build that has an updater.
Result<void> start_update_loop(Shared& shared);

Result<void> check_for_update(Shared& shared);

/// After a success the application quits, and the new version starts.
Result<void> install_update(Shared& shared);

} // namespace quorvine::desktop
