#pragma once

#include "platform/flush_log.hpp"

#include <string>
#include <variant>

namespace quorvine::desktop {

/// A file system, or a folder that could not be looked at and so stands for one of its own.
using DiskKey = std::variant<std::uint64_t, Path>;

struct DiskWarning {
    DiskKey disk;
    std::string text;

    bool operator==(const DiskWarning&) const = default;
};

/// One warning for each file system on which flushes did not happen, in the order in which they first
/// refused, naming each of its folders: the folders of one disk share its fate, and a warning for each of
/// them would push every other warning out of the status. A disk that has no flush keeps its own order and
/// loses at most what a power cut catches; one that failed to write may have lost the change already, and
/// the player is told so apart.
std::vector<DiskWarning> flush_warnings(const std::vector<platform::UnflushedFolder>& folders);

} // namespace quorvine::desktop
