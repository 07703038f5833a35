#pragma once

#include "base/path.hpp"
#include "base/result.hpp"

#include <optional>
#include <vector>

namespace quorvine::platform {

/// What the back ends make of a flush's answer. A file system that cannot flush at all (a network share,
/// FAT, many FUSE file systems) is taken to keep its own order, as it must: the flush succeeds. Any flush
/// that did not happen is logged once per folder and answer, since a folder that refuses once refuses
/// every call. A flush that another program's hold refused (`ErrorKind::InUse`) fails without being noted,
/// since the disk was never asked. `folder` is the folder flushed or that of the file; empty stands for the
/// current folder.
Result<void> settle_flush(const Path& folder, Result<void> flushed);

/// `settle_flush` for the flush of a folder's own names. A folder whose flush the disk refused with a write
/// error is kept until one of its flushes succeeds: nothing else asks for it again by itself. One that this
/// user may not open for its flush is left to the file system's order, as where there is no flush, and only
/// logged.
Result<void> settle_folder_flush(const Path& folder, Result<void> flushed);

/// The folders whose last flush the disk refused with a write error, among `folder` and the folders above
/// it, the highest first.
std::vector<Path> refused_folders_along(const Path& folder);

/// A folder in which a flush did not happen, noted once for each of the two kinds of answer.
struct UnflushedFolder {
    Path folder;
    /// The file system that holds it, as `FileId::volume` tells it; none when the folder could not be
    /// looked at, and it then stands for a file system of its own.
    std::optional<std::uint64_t> disk;
    /// The file system has no flush, rather than having failed to write.
    bool unsupported = false;
    /// What it answered the first time.
    std::string answer;

    bool operator==(const UnflushedFolder&) const = default;
};

/// How many folders have been noted, each counted once for each kind of answer in the process's life.
std::size_t unflushed_folder_count();
/// Those folders, from the `first` one on, in the order in which they first refused.
std::vector<UnflushedFolder> unflushed_folders_from(std::size_t first);

/// The file system that holds `folder`, as `FileId::volume` tells it. Given by each back end, and looked up
/// without counting as a file operation, so that a fault sweep meets the same operations wherever the
/// flushes that it refuses fall.
Result<std::uint64_t> disk_of(const Path& folder);

} // namespace quorvine::platform
