#pragma once

#include "desktop/shared.hpp"
#include "server/desktop_action.hpp"

namespace quorvine::desktop {

/// Waits for the user or the controller, so it is for neither the main thread nor the controller's. The
/// error is a sentence for the user.
Result<void> handle_desktop_action(Shared& shared, const server::DesktopAction& action);

} // namespace quorvine::desktop
