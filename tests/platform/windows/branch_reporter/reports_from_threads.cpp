#include "platform/windows/branch_reporter/reports.hpp"
#include "support/windows/system_features.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace quorvine::test::branch_reporter {
namespace {

// One report with a tab in its reason, then many from threads that all append at once.
TEST(BranchReporter, ReportsFromManyThreadsAtOnce) {
    report_branch("webview2", false, "no runtime\there");
    std::vector<std::jthread> threads;
    for (int writer = 0; writer < writers; ++writer)
        threads.emplace_back([writer] {
            for (int line = 0; line < lines_each; ++line)
                report_branch("recycle-bin", true, fmt::format("writer {} line {}", writer, line));
        });
}

} // namespace
} // namespace quorvine::test::branch_reporter
