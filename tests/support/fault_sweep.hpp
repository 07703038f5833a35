#pragma once

#include "platform/file_faults.hpp"
#include "support/testing.hpp"

namespace quorvine::test {

/// Runs `work` with its N-th file operation failing, for every N, once and for good. The disk works
/// during `prepare` and `check`, which run before and after each time.
inline void sweep_file_faults(const std::function<void()>& prepare, const std::function<void()>& work,
                              const std::function<void()>& check) {
    using platform::FileFaults;
    for (const FileFaults::Mode mode : {FileFaults::Mode::Once, FileFaults::Mode::ForGood}) {
        bool was_cut = true;
        for (int operation = 1; was_cut && !testing::Test::HasFailure(); ++operation) {
            SCOPED_TRACE(fmt::format("operation {} fails {}", operation,
                                     mode == FileFaults::Mode::Once ? "once" : "for good"));
            prepare();
            {
                const FileFaults faults(operation, mode);
                work();
                was_cut = faults.triggered();
            }
            EXPECT_TRUE(was_cut || operation > 1) << "the work touched no file";
            check();
        }
    }
}

} // namespace quorvine::test
