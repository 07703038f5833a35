#include "support/slow_case_watch.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace quorvine::test {
namespace {

class SlowCaseListener final : public testing::EmptyTestEventListener {
public:
    explicit SlowCaseListener(SlowCaseWatch& watch) : watch_(watch) {}

private:
    void OnTestStart(const testing::TestInfo& info) override {
        watch_.started(fmt::format("{}.{}", info.test_suite_name(), info.name()));
    }

    void OnTestEnd(const testing::TestInfo&) override { watch_.ended(); }

    SlowCaseWatch& watch_;
};

} // namespace

std::chrono::steady_clock::time_point naming_time(std::chrono::steady_clock::time_point program_start,
                                                  std::chrono::steady_clock::duration program_limit,
                                                  std::chrono::steady_clock::time_point case_start) {
    // Halfway through what is left of the program's time, so that a case that hangs is named before the
    // program is stopped, and one that is merely slow has had time to end. Past the limit nothing stops
    // the program, and a case is named after half of it.
    const auto left = program_start + program_limit - case_start;
    return case_start + (left > left.zero() ? left : program_limit) / 2;
}

SlowCaseWatch::SlowCaseWatch(Clock::duration program_limit, std::function<void(std::string_view)> say)
    : program_start_(Clock::now()),
      limit_(program_limit),
      say_(std::move(say)),
      thread_([this] { watch_cases(); }) {}

SlowCaseWatch::~SlowCaseWatch() {
    state_.lock()->stopping = true;
    changed_.notify_one();
    thread_.join();
}

void SlowCaseWatch::started(std::string name) {
    {
        const auto state = state_.lock();
        ++state->started;
        state->running = std::move(name);
        state->started_at = Clock::now();
    }
    changed_.notify_one();
}

void SlowCaseWatch::ended() {
    state_.lock()->running.reset();
    changed_.notify_one();
}

void SlowCaseWatch::watch_cases() {
    auto state = state_.lock();
    while (true) {
        changed_.wait(state.native(), [&] { return state->running.has_value() || state->stopping; });
        if (state->stopping)
            return;
        const std::uint64_t started = state->started;
        const auto moved_on = [&] { return state->started != started || !state->running || state->stopping; };
        const Clock::time_point due = naming_time(program_start_, limit_, state->started_at);
        if (changed_.wait_until(state.native(), due, moved_on))
            continue;
        say_(fmt::format("{} has run for {} s", *state->running,
                         std::chrono::duration_cast<std::chrono::seconds>(due - state->started_at).count()));
        changed_.wait(state.native(), moved_on);
    }
}

void name_cases_that_run_past(std::chrono::seconds program_limit) {
    // Outlives the program's static objects: its thread watches until the process ends.
    static SlowCaseWatch* const watch = new SlowCaseWatch(program_limit, [](std::string_view line) {
        std::fputs(fmt::format("{}\n", line).c_str(), stderr);
        std::fflush(stderr);
    });
    testing::UnitTest::GetInstance()->listeners().Append(new SlowCaseListener(*watch));
}

} // namespace quorvine::test
