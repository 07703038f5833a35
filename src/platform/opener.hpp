#pragma once

#include "base/path.hpp"
#include "base/result.hpp"

namespace quorvine::platform {

/// In the user's browser. The address must be an HTTP or HTTPS one of our own making.
Result<void> open_url(const std::string& url);
/// In the system's file browser.
Result<void> open_folder(const Path& folder);

} // namespace quorvine::platform
