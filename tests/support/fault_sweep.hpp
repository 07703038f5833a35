#pragma once

#include "platform/file_faults.hpp"
#include "support/testing.hpp"

#include <limits>

namespace quorvine::test {

/// Runs `work` with its N-th file operation failing, for every N, once and for good; then with its N-th
/// flush failing alone, once and for good, and with every flush refused as by a file system that cannot
/// flush. The disk works during `prepare` and `check`, which run before and after each time.
inline void sweep_file_faults(const std::function<void()>& prepare, const std::function<void()>& work,
                              const std::function<void()>& check) {
    using platform::FileFaults;
    using enum FileFaults::Target;
    const std::pair<FileFaults::Mode, FileFaults::Target> sweeps[] = {
        {FileFaults::Mode::Once, AnyOperation},          {FileFaults::Mode::ForGood, AnyOperation},
        {FileFaults::Mode::Once, FailedFlushes},         {FileFaults::Mode::ForGood, FailedFlushes},
        {FileFaults::Mode::ForGood, UnsupportedFlushes},
    };
    for (const auto& [mode, target] : sweeps) {
        bool was_cut = true;
        // A file system that cannot flush refuses every flush alike, from the first.
        const int last = target == UnsupportedFlushes ? 1 : std::numeric_limits<int>::max();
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

} // namespace quorvine::test
