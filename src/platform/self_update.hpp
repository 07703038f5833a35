#pragma once

#include "base/result.hpp"

namespace quorvine::platform {

/// Our key among the platforms of an update manifest.
extern const std::string_view update_platform;

/// Sets the installation of a verified package going. It finishes, and starts the new version, once
/// this process has ended. A package is an installer on Windows and the executable itself on Linux.
Result<void> start_self_update(std::string_view package);

} // namespace quorvine::platform
