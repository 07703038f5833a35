#pragma once

#include "desktop/shared.hpp"

// All on the main thread.
namespace quorvine::desktop {

/// Without a dashboard the window says that there is none. Closing it only hides it.
Result<void> create_main_window(Shared& shared, const std::optional<std::string>& dashboard_url);

/// Brings the window forward. Only a hidden one goes back to the overview; an open one keeps its page.
void show_overview(Shared& shared);
void show_settings(Shared& shared);

} // namespace quorvine::desktop
