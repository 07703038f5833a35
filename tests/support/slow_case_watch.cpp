#include "support/slow_case_watch.hpp"

#include "base/guarded.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <optional>
#include <thread>

namespace quorvine::test {
namespace {

using Clock = std::chrono::steady_clock;

struct Watched {
    /// Tells a case from the same case repeated.
    std::uint64_t started = 0;
    std::optional<std::string> running;
    Clock::time_point deadline;
};

/// Outlives the program's static objects, since the thread that waits on it is never joined.
struct Watch {
    Guarded<Watched> state;
    std::condition_variable changed;
    std::chrono::seconds limit;
};

[[noreturn]] void watch_cases(Watch& watch) {
    auto state = watch.state.lock();
    while (true) {
        watch.changed.wait(state.native(), [&] { return state->running.has_value(); });
        const std::uint64_t started = state->started;
        const auto moved_on = [&] { return state->started != started || !state->running; };
        if (watch.changed.wait_until(state.native(), state->deadline, moved_on))
            continue;
        std::fputs(fmt::format("{} has run for {} s\n", *state->running, watch.limit.count()).c_str(),
                   stderr);
        std::fflush(stderr);
        watch.changed.wait(state.native(), moved_on);
    }
}

class SlowCaseListener final : public testing::EmptyTestEventListener {
public:
    explicit SlowCaseListener(Watch& watch) : watch_(watch) {}

private:
    void OnTestStart(const testing::TestInfo& info) override {
        {
            const auto state = watch_.state.lock();
            ++state->started;
            state->running = fmt::format("{}.{}", info.test_suite_name(), info.name());
            state->deadline = Clock::now() + watch_.limit;
        }
        watch_.changed.notify_one();
    }

    void OnTestEnd(const testing::TestInfo&) override {
        watch_.state.lock()->running.reset();
        watch_.changed.notify_one();
    }

    Watch& watch_;
};

} // namespace

void name_cases_that_run_past(std::chrono::seconds limit) {
    static Watch* const watch = new Watch{.limit = limit};
    std::thread([] { watch_cases(*watch); }).detach();
    testing::UnitTest::GetInstance()->listeners().Append(new SlowCaseListener(*watch));
}

} // namespace quorvine::test
