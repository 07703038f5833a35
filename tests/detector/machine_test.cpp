/*
 * Checks how log text becomes match events, from single lines up to whole logs. The parser is
 * given lines that it must pass over, the machine whole sequences of game states, and the splitter
 * one log cut at different places. The last two go through `events_of`, so they exercise splitter,
 * parser and machine together.
 */
#include "detector/log_lines.hpp"
#include "support/testing.hpp"

namespace quorvine::detector {
namespace {

using namespace test;
using enum DetectorEvent::Kind;

TEST(LogLine, NearMissesYieldNothing) {
    for (const std::string& line : {
             // Each entry comes close to a line that counts, such as a state with a trailing
             // space, a match id of 35 characters instead of 36, or a mode name with a hyphen.
             flow("Pregame ", "InGame"),
             flow("Pregame", ""),
             "LogGameFlowStateManager /pregame/v1/matches/" + match_id,
             "/pregame/v1/matches/" + match_id.substr(1),
             std::string("[Map Name: Ascent]"),
             map_load("/Game/Ascent"),
             map_load("MainMenuV2"),
             game_mode("Bomb-GameMode"),
             std::string("game=/Game/GameModes/BombGameMode"),
         })
        EXPECT_TRUE(parse_log_line(line).empty()) << line;
    EXPECT_FALSE(parse_log_timestamp("[2024.05.01-18.20.03:11x]"));
}

TEST(DetectorMachine, GathersTheFactsOfAQueuedMatchAndNeverReusesItsId) {
    const std::vector<DetectorEvent> events =
        events_of(match_begins + game_mode("Later") + match_ends + match_begins);
    ASSERT_THAT(kinds_of(events),
                testing::ElementsAre(MatchStarted, EnteredGame, MatchEnded, MatchStarted, EnteredGame));
    // What came later did not overwrite the facts: the map is still Ascent after the agent
    // selection level, and the mode is not "Later".
    EXPECT_EQ(events[2].match,
              (core::MatchMeta{match_id, "Ascent", "BombGameMode", "2024-05-01T18:20:01.117Z",
                               "2024-05-01T18:20:02.117Z", "2024-05-01T18:20:03.117Z"}));
    // The second match repeats the same request line with the same id, and must start without it.
    EXPECT_FALSE(events[3].match.id);
}

TEST(DetectorMachine, FollowsEveryOtherRoad) {
    const std::string direct_load = flow("MainMenu", "TransitionToInGame");
    const std::string pregame_load = flow("Pregame", "TransitionToInGame");
    const std::string enters = flow("TransitionToInGame", "InGame");
    // A load that is broken off is reported as abandoned only when it came from the agent
    // selection. A known mode starts the match before the game is entered; without one, entering
    // starts it. In the last case a new load ends the running match though no line leaves the
    // game.
    const std::pair<std::string, std::vector<DetectorEvent::Kind>> cases[] = {
        {agent_selection + flow("Pregame", "TransitionToMainMenu"), {MatchAbandoned}},
        {pregame_load + flow("TransitionToInGame", "MainMenu"), {MatchAbandoned}},
        {direct_load + flow("TransitionToInGame", "MainMenu") + enters, {}},
        {direct_load + map_load("RangeV2") + enters + match_ends, {}},
        {direct_load + game_mode("ShootingRangeGameMode") + enters, {}},
        {direct_load + game_mode("DeathmatchGameMode"), {MatchStarted}},
        {direct_load + enters + direct_load + match_ends, {MatchStarted, EnteredGame, MatchEnded}},
        {match_begins + pregame_load + game_mode("Next"),
         {MatchStarted, EnteredGame, MatchEnded, MatchStarted}},
    };
    for (const auto& [log, kinds] : cases)
        EXPECT_EQ(kinds_of(events_of(log)), kinds) << log;
}

TEST(LineSplitter, CutsMakeNoDifference) {
    // The padding has no line break, so the match end sits on the same overlong line and must
    // yield no event.
    const std::string overlong_end = std::string(LineSplitter::longest_line + 100, 'x') + match_ends;
    const std::string log =
        "\uFEFF" + flow("MainMenu", "TransitionToInGame") + "\xFF\n" + game_mode("Bomb") + overlong_end;
    const std::vector<DetectorEvent> whole = events_of(log);
    ASSERT_THAT(kinds_of(whole), testing::ElementsAre(MatchStarted));
    EXPECT_TRUE(whole[0].match.loading_at);
    // Pieces of one byte cut through the byte order mark and between `\r` and `\n`.
    for (const std::size_t piece_size : {1, 2, 7, 4096, 65'700})
        EXPECT_EQ(events_of(log, piece_size), whole) << piece_size;
}

} // namespace
} // namespace quorvine::detector
