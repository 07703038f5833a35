/*
 * Resolves each link in the process's descriptor folder under /proc and compares it with the file,
 * whose path must therefore be given in canonical form.
 */
#include "support/linux/open_files.hpp"

#include "platform/files.hpp"
#include "support/testing.hpp"

#include <algorithm>

namespace quorvine::test {

bool has_file_open(const platform::Child& process, const Path& file) {
    const Path descriptors = fmt::format("/proc/{}/fd", process.id());
    return std::ranges::any_of(must(platform::list_directory(descriptors)), [&](const auto& entry) {
        return platform::canonical_path(descriptors / entry.name).ok() == file;
    });
}

} // namespace quorvine::test
