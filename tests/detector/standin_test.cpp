#include "detector/detector.hpp"
#include "game/game_log.hpp"
#include "support/testing.hpp"

namespace quorvine::detector {
namespace {

using test::must;
using enum DetectorEvent::Kind;

TEST(StandinGame, ItsLogTellsAWholeMatch) {
    const test::ScratchFolder folder;
    const standin::LoggedMatch match{.map = "Bonsai", .mode = "HURMGameMode"};
    standin::GameLog log = must(standin::GameLog::open(folder / "Logs/game.log"));
    Detector detector(folder / "Logs/game.log");
    // The detector has to be live with nothing left to report before the match is written, so that
    // later events belong to it.
    ASSERT_TRUE(test::eventually([&] { return detector.poll().empty() && detector.is_live(); }));
    // Polls once without waiting; `at` throws if that poll brings no event.
    const auto next_event = [&] { return detector.poll().at(0); };

    must(log.enter_pregame(match));
    must(log.load_match(match));
    // Covers the lines of both calls above: the agent selection brings no event ahead of the
    // start.
    const DetectorEvent started = next_event();
    EXPECT_EQ(started.kind, MatchStarted);
    EXPECT_EQ(std::tie(started.match.id, started.match.map, started.match.mode),
              std::tie(match.id, match.map, match.mode));
    EXPECT_TRUE(parse_rfc3339(started.match.loading_at.value_or("")));
    must(log.enter_game());
    EXPECT_EQ(next_event().kind, EnteredGame);
    must(log.leave_match());
    EXPECT_EQ(next_event().kind, MatchEnded);
}

} // namespace
} // namespace quorvine::detector
