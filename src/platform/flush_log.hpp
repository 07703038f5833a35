#pragma once

#include "base/path.hpp"
#include "base/result.hpp"

namespace quorvine::platform {

/// What the back ends make of a flush's answer. A file system that cannot flush at all (a network share,
/// FAT, many FUSE file systems) is taken to keep its own order, as it must: the flush succeeds. Any flush
/// that did not happen is logged once per folder and answer, since a folder that refuses once refuses
/// every call. `folder` is the folder flushed or that of the file, empty for an open file.
Result<void> settle_flush(const Path& folder, Result<void> flushed);

} // namespace quorvine::platform
