#pragma once

#include "base/result.hpp"

#include <cstdint>

namespace quorvine::platform {

/// While one lives, the process's N-th file operation fails. Tests sweep N upwards until
/// `triggered` stays false, and so cut a procedure at every point at which a disk could.
class FileFaults {
public:
    enum class Mode {
        Once,
        /// Every later operation fails too, as after a crash.
        ForGood,
    };

    /// Which operations count, and how the failing ones answer.
    enum class Target {
        /// Every operation, a flush among them, fails with an error.
        AnyOperation,
        /// Only flushes count, and fail as a disk that cannot write does.
        FailedFlushes,
        /// Only flushes count, and answer as a file system that cannot flush at all.
        UnsupportedFlushes,
    };

    /// Operations count from 1.
    FileFaults(std::int64_t failing_operation, Mode mode, Target target = Target::AnyOperation);
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;
    ~FileFaults();

    bool triggered() const;
};

/// Called by the back ends before each operation.
Result<void> admit_file_operation();
/// Called by the back ends before each flush, in place of `admit_file_operation`.
Result<void> admit_flush();

} // namespace quorvine::platform
