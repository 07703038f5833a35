#pragma once

#include "base/path.hpp"
#include "platform/child.hpp"
#include "scratch/scratch_folder.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvine::test {

/// A call that changed a file or flushed one, as the kernel saw it.
struct FileCall {
    /// "rename", "unlink", "fsync", "fdatasync", "truncate" or "mkdir", whichever variant of the call was
    /// made.
    std::string name;
    /// The paths that it named, and those of the descriptors that it was given.
    std::vector<std::string> paths;
};

/// Watches this process and every thread and child that it starts from outside, through strace: the
/// only observer that sees what the kernel is asked, children's writes included.
class FileCallTrace {
public:
    /// Returns once every thread of this process is traced.
    FileCallTrace();
    FileCallTrace(const FileCallTrace&) = delete;
    FileCallTrace& operator=(const FileCallTrace&) = delete;

    /// The successful calls, in the order in which they returned.
    std::vector<FileCall> stop();

private:
    standin::ScratchFolder folder_;
    platform::Child tracer_;
};

/// The index of the first call from `from` on with this name that named `path`.
std::optional<std::size_t> find_call(const std::vector<FileCall>& calls, std::string_view name,
                                     const Path& path, std::size_t from = 0);

struct ExpectedCall {
    std::string_view name;
    Path path;
};

/// Whether each expected call was made after the one before it.
testing::AssertionResult made_in_order(const std::vector<FileCall>& calls,
                                       const std::vector<ExpectedCall>& expected);

} // namespace quorvine::test
