/*
 * Looks for the file among the link targets in the process's /proc descriptor folder.
 */
#include "scratch/linux/open_files.hpp"

#include "platform/files.hpp"
#include "scratch/scratch_folder.hpp"

#include <algorithm>

namespace quorvine::standin {

bool has_file_open(const platform::Child& process, const Path& file) {
    const Path descriptors = fmt::format("/proc/{}/fd", process.id());
    return std::ranges::any_of(or_throw(platform::list_directory(descriptors)), [&](const auto& entry) {
        // `file` must already be canonical to match. A descriptor that resolves to no path is
        // passed over.
        return platform::canonical_path(descriptors / entry.name).ok() == file;
    });
}

} // namespace quorvine::standin
