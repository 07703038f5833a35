#pragma once

#include "base/path.hpp"
#include "base/result.hpp"

namespace quorvine::platform {

/// Moves a file to where the user can bring it back from: the Recycle Bin or the desktop's Trash.
/// Where that cannot be done it fails; it never deletes.
Result<void> recycle_file(const Path& path);

} // namespace quorvine::platform
