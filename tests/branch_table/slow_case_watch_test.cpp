#include "base/channel.hpp"
#include "support/slow_case_watch.hpp"
#include "support/testing.hpp"

namespace quorvine::test {
namespace {

using namespace std::chrono_literals;
using testing::Optional;
using testing::StartsWith;
using Clock = SlowCaseWatch::Clock;
using Seconds = std::chrono::duration<double>;

// ctest stops a program at its limit, however long its cases ran, so a case that hangs is named before
// then wherever it comes in the program. Run by hand, a program has no limit, and a case is named once it
// has run for half of one.
TEST(SlowCaseWatch, NamesACaseBeforeTheProgramIsStoppedHoweverLongTheCasesBeforeItRan) {
    const Clock::time_point program_start{};
    const struct {
        std::string_view what;
        Clock::duration started;
        Clock::duration earliest;
        Clock::duration latest;
    } cases[] = {
        {"the first case", 0s, 150s, 150s},
        {"a case after one of 200 s", 200s, 201s, 299s},
        {"a case that begins a second before the limit", 299s, 299s + 1ms, 300s - 1ms},
        {"a case after the limit, in a program run by hand", 400s, 550s, 550s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Seconds named = naming_time(program_start, 300s, program_start + c.started) - program_start;
        EXPECT_GE(named.count(), Seconds(c.earliest).count());
        EXPECT_LE(named.count(), Seconds(c.latest).count());
    }
}

// The watch itself, in a program of a short limit: a case that ended in time is not named, and each that
// runs long is, in turn.
TEST(SlowCaseWatch, NamesEachCaseThatRunsLongAndNoneThatEnded) {
    Channel<std::string> lines;
    SlowCaseWatch watch(1s, [&](std::string_view line) { lines.send(std::string(line)); });
    watch.started("Suite.Quick");
    watch.ended();
    watch.started("Suite.Slow");
    EXPECT_THAT(lines.receive_for(2min), Optional(StartsWith("Suite.Slow has run for ")));
    watch.ended();
    watch.started("Suite.Hangs");
    EXPECT_THAT(lines.receive_for(2min), Optional(StartsWith("Suite.Hangs has run for ")));
}

} // namespace
} // namespace quorvine::test
