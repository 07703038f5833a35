#pragma once

#include "base/path.hpp"

namespace quorvine::platform {

/// A text that is equal for two spellings of one path: without a closing separator and, on Windows, in
/// lower case, with backslashes only and without the long-path prefix. The disk is not asked.
std::string normalized_path_key(const Path& path);

} // namespace quorvine::platform
