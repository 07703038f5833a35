#pragma once

#include "platform/shell.hpp"
#include "platform/windows/win32.hpp"

namespace quorvine::platform {

/// Serves the thread's messages while it is open.
FolderChoice run_folder_dialog(HWND parent, const std::string& title, const Path& start);

} // namespace quorvine::platform
