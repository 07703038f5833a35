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

    /// Operations count from 1.
    FileFaults(std::int64_t failing_operation, Mode mode);
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;
    ~FileFaults();

    bool triggered() const;
};

/// Called by the back ends before each operation.
Result<void> admit_file_operation();

} // namespace quorvine::platform
