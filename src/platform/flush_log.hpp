#pragma once

#include "base/path.hpp"
#include "base/result.hpp"

#include <vector>

namespace quorvine::platform {

/// What the back ends make of a flush's answer. A file system that cannot flush at all (a network share,
/// FAT, many FUSE file systems) is taken to keep its own order, as it must: the flush succeeds. Any flush
/// that did not happen is logged once per folder and answer, since a folder that refuses once refuses
/// every call. `folder` is the folder flushed or that of the file, empty for an open file.
Result<void> settle_flush(const Path& folder, Result<void> flushed);

/// How many folders have had a flush that did not happen, each counted once in the process's life.
std::size_t unflushed_folder_count();
/// Those folders, from the `first` one on, in the order in which they first refused: the player is told
/// once of each.
std::vector<Path> unflushed_folders_from(std::size_t first);

} // namespace quorvine::platform
