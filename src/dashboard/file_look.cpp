/*
 * Takes and compares snapshots of a file's metadata, so that a change can be noticed without
 * reading the file.
 */
#include "dashboard/file_look.hpp"

#include "platform/files.hpp"

#include <algorithm>

namespace quorvine::dashboard {

FileLook look_at(const Path& path) {
    return platform::file_info(path).ok();
}

bool same_look(const FileLook& earlier, const FileLook& later) {
    // Two missing files count as the same, a missing and a present one do not.
    if (!earlier || !later)
        return !earlier && !later;
    return earlier->kind == later->kind && earlier->size == later->size &&
           earlier->modified == later->modified && earlier->changed == later->changed &&
           earlier->id == later->id;
}

bool is_settled(const FileLook& look, const DateTime& taken_at, std::chrono::nanoseconds margin) {
    return !look || std::max(look->modified, look->changed) < taken_at - margin;
}

} // namespace quorvine::dashboard
