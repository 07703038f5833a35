#pragma once

#include "platform/file_faults.hpp"
#include "support/testing.hpp"

#include <limits>
#include <span>

namespace quorvine::test {

/// One kind of fault, made to strike the N-th counted operation for N from 1 up to `last`.
struct FaultSweep {
    platform::FileFaults::Mode mode;
    platform::FileFaults::Target target;
    int last = std::numeric_limits<int>::max();
};

/// Runs `work` under each sweep's fault at each N, until the work no longer reaches the N-th operation or
/// a check has failed. The disk works during `prepare` and `check`, which run before and after each time.
inline void sweep_faults(std::span<const FaultSweep> sweeps, const std::function<void()>& prepare,
                         const std::function<void()>& work, const std::function<void()>& check) {
    using platform::FileFaults;
    using enum FileFaults::Target;
    for (const auto& [mode, target, last] : sweeps) {
        bool was_cut = true;
        for (int operation = 1; was_cut && operation <= last && !testing::Test::HasFailure(); ++operation) {
            SCOPED_TRACE(fmt::format("{} {} fails {}", target == AnyOperation ? "operation" : "flush",
                                     operation,
                                     target == UnsupportedFlushes     ? "as unsupported from then on"
                                     : mode == FileFaults::Mode::Once ? "once"
                                                                      : "for good"));
            prepare();
            {
                const FileFaults faults(operation, mode, target);
                work();
                was_cut = faults.triggered();
            }
            EXPECT_TRUE(was_cut || operation > 1 || target != AnyOperation) << "the work touched no file";
            check();
        }
    }
}

/// Runs `work` with its N-th file operation failing, for every N, once and for good; then with its N-th
/// flush failing alone, once and for good, and with every flush refused as by a file system that cannot
/// flush. The disk works during `prepare` and `check`, which run before and after each time.
inline void sweep_file_faults(const std::function<void()>& prepare, const std::function<void()>& work,
                              const std::function<void()>& check) {
    using platform::FileFaults;
    using enum FileFaults::Target;
    const FaultSweep sweeps[] = {
        {FileFaults::Mode::Once, AnyOperation},
        {FileFaults::Mode::ForGood, AnyOperation},
        {FileFaults::Mode::Once, FailedFlushes},
        {FileFaults::Mode::ForGood, FailedFlushes},
        // A file system that cannot flush refuses every flush alike, from the first.
        {FileFaults::Mode::ForGood, UnsupportedFlushes, 1},
    };
    sweep_faults(sweeps, prepare, work, check);
}

/// Runs `work` with its N-th flush failing alone, once and for good, and with every flush from the N-th on
/// refused as unsupported, for every N; no other operation fails. This is for work that has to finish
/// whatever its flushes answer: a refusal from a later flush on also stands for work that goes on into a
/// folder on another file system, one that cannot flush.
inline void sweep_flush_faults(const std::function<void()>& prepare, const std::function<void()>& work,
                               const std::function<void()>& check) {
    using platform::FileFaults;
    using enum FileFaults::Target;
    const FaultSweep sweeps[] = {
        {FileFaults::Mode::Once, FailedFlushes},
        {FileFaults::Mode::ForGood, FailedFlushes},
        {FileFaults::Mode::ForGood, UnsupportedFlushes},
    };
    sweep_faults(sweeps, prepare, work, check);
}

} // namespace quorvine::test
