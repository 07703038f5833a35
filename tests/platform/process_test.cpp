/*
 * Runs the puppet program as a child to check what reaches it, what comes back and how a time
 * limit or a cancel ends it; shorter tests cover threads, local time and random bytes.
 */
#include "platform/clock.hpp"
#include "platform/process.hpp"
#include "platform/random.hpp"
#include "platform/run.hpp"
#include "platform/thread.hpp"
#include "support/testing.hpp"

#include <algorithm>

namespace quorvine::platform {
namespace {

using namespace std::chrono_literals;
using test::built_program;
using test::must;

TEST(Run, PassesArgumentsEnvironmentAndFolderUnchanged) {
    const test::ScratchFolder scratch;
    scratch.write("marker", "");
    const RunOutcome outcome = must(run_command({
        .program = built_program("puppet"),
        .arguments = {"echo", "", "a b\\", "\\\"quoted\"", "$HOME;録画"},
        .working_folder = scratch.path(),
        .environment = {{"PUPPET", "値"}},
    }));
    // The arguments come back joined by bars, so the empty second one shows as two bars in a row;
    // had it been dropped, there would be one.
    EXPECT_EQ(outcome.output, "echo||a b\\|\\\"quoted\"|$HOME;録画");
    EXPECT_EQ(outcome.errors, "値");
    EXPECT_EQ(outcome.exit_code, 7);
}

TEST(Run, AMissingProgramIsAnError) {
    EXPECT_TRUE(run_command({built_program("no-such-program")}).error().is_not_found());
}

TEST(Run, AFloodingChildIsCutOffAtItsTimeLimit) {
    const RunOutcome outcome =
        must(run_command({built_program("puppet"), {"flood"}}, {.time_limit = 500ms, .kept_bytes = 100}));
    EXPECT_EQ(outcome.ending, RunOutcome::Ending::TimedOut);
    EXPECT_LE(outcome.errors.size(), 100u);
}

TEST(Run, ACancelledChildIsGoneWhenTheCallReturns) {
    // Serves first as the cancel condition, so the cancel comes only once the child is seen
    // running, then as the check that it has gone. Matching the parent keeps out puppets started
    // by other processes.
    const auto is_listed = [] {
        return std::ranges::any_of(must(list_processes()), [](const ProcessEntry& process) {
            return process.parent_id == current_process_id() && process.name.starts_with("puppet");
        });
    };
    const RunOutcome outcome =
        must(run_command({built_program("puppet"), {"hang"}}, {.cancel = is_listed, .time_limit = 120s}));
    EXPECT_EQ(outcome.ending, RunOutcome::Ending::Cancelled);
    EXPECT_TRUE(test::eventually([&] { return !is_listed(); }));
}

TEST(Thread, AnExceptionEndsOnlyItsThread) {
    bool ran = false;
    must(Thread::start("throwing", [&] {
        ran = true;
        throw std::runtime_error("expected by the test");
    })).join();
    // Reading this plain bool is free of a race because join has waited for the thread.
    EXPECT_TRUE(ran);
}

TEST(Clock, LocalTimeConvertsBothWays) {
    const DateTime noon{1'750'000'000};
    EXPECT_EQ(from_local(to_local(noon).civil()), noon);
    // February has no 30th, so the date is refused rather than carried over into March.
    EXPECT_FALSE(from_local({2025, 2, 30}));
}

TEST(Random, NeverRepeats) {
    EXPECT_NE(must(random_bytes(32)), must(random_bytes(32)));
}

} // namespace
} // namespace quorvine::platform
