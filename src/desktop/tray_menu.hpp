#pragma once

#include "desktop/shared.hpp"

namespace quorvine::desktop {

/// On the main thread.
Result<void> create_tray(Shared& shared);

/// Gives the menu its item on updates, which a build without an updater does not have. From any thread.
void refresh_update_menu_item(Shared& shared, const std::optional<std::string>& available_version);

/// In the system's file browser. From any thread.
Result<void> open_save_folder(const Shared& shared);

} // namespace quorvine::desktop
