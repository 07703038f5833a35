#pragma once

#include "base/path.hpp"
#include "base/result.hpp"

#include <optional>

namespace quorvine::platform {

/// In UTF-8.
std::optional<std::string> environment_variable(std::string_view name);

// On Windows each is its variable, or the empty path when that is not set. Linux honours the same
// variables and otherwise takes the XDG folders.
Path roaming_data_folder(); ///< APPDATA
Path local_data_folder();   ///< LOCALAPPDATA
Path home_folder();         ///< USERPROFILE

Path temporary_folder();
Result<Path> executable_path();

/// ".exe" or nothing.
extern const std::string_view executable_suffix;

} // namespace quorvine::platform
