#pragma once

#include "base/guarded.hpp"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace quorvine::test {

/// When a case that begins at `case_start` is named, in a program that began at `program_start` and is
/// stopped once it has run for `program_limit`.
std::chrono::steady_clock::time_point naming_time(std::chrono::steady_clock::time_point program_start,
                                                  std::chrono::steady_clock::duration program_limit,
                                                  std::chrono::steady_clock::time_point case_start);

/// Names a test case that runs for long: ctest shows the output of a program that it stopped for its time,
/// and with `--gtest_brief` nothing else there names the case that hung.
class SlowCaseWatch {
public:
    using Clock = std::chrono::steady_clock;

    /// `program_limit` is the time that the program is given from now; `say` is handed each line.
    SlowCaseWatch(Clock::duration program_limit, std::function<void(std::string_view)> say);
    SlowCaseWatch(const SlowCaseWatch&) = delete;
    SlowCaseWatch& operator=(const SlowCaseWatch&) = delete;
    ~SlowCaseWatch();

    void started(std::string name);
    void ended();

private:
    struct Watched {
        /// Tells a case from the same case repeated.
        std::uint64_t started = 0;
        std::optional<std::string> running;
        Clock::time_point started_at;
        bool stopping = false;
    };

    void watch_cases();

    const Clock::time_point program_start_;
    const Clock::duration limit_;
    const std::function<void(std::string_view)> say_;
    Guarded<Watched> state_;
    std::condition_variable changed_;
    std::thread thread_;
};

/// Watches every case of this program, which is stopped after `program_limit`, and names a slow one on
/// standard error.
void name_cases_that_run_past(std::chrono::seconds program_limit);

} // namespace quorvine::test
