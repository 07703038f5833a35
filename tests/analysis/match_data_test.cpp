/*
 * Checks two uses of online match data: proving that a recording shows a given player's match, and
 * condensing that player's figures to JSON. The first compares the times of kills and deaths seen
 * in a video with those in the data and looks for one offset that lines them up. The second is
 * compared as exact compact text, so key order, rounding and nulls all count.
 */
#include "analysis/api_summary.hpp"
#include "analysis/pov.hpp"
#include "support/testing.hpp"
#include "json/json.hpp"

namespace quorvine::analysis {
namespace {

using namespace records;
using enum InsufficientEvidenceReason;

MatchData with_kills_at(const std::vector<int>& seconds) {
    MatchData match;
    for (const int second : seconds)
        match.kills.push_back({.time_in_match_ms = second * 1000, .killer = "me"});
    return match;
}

TEST(Pov, FindsTheOffsetAndRefusesAnotherPlayer) {
    // The kills are deliberately out of order. The offsets are 5.2 (10 s to 15.2), 5.1 (the death)
    // and 5.3, so the result is 5.2 with a mean error of 0.2 / 3 = 0.067.
    MatchData match = with_kills_at({30, 10});
    match.kills.push_back({.time_in_match_ms = 20'000, .killer = "rival", .victim = "me"});
    match.kills[0].victim = "rival";
    const Event seen[] = {{15.2, "kill"}, {25.1, "death"}, {35.3, "kill"}};
    EXPECT_EQ(check_pov(match, "me", seen, {}), PovCheck(PovVerified{5.2, 3, 3, 0.067}));
    // Swapping kill and death leaves one match. An offset near 15.2 would pair two events, but the
    // kill alone needs 15.1, beyond the limit of 15.
    const Event seen_by_rival[] = {{25.1, "kill"}, {35.3, "death"}};
    EXPECT_EQ(check_pov(match, "me", seen_by_rival, {}), PovCheck(PovMismatch{1, 3}));
}

TEST(Pov, KeepsToItsWindowAndItsTargets) {
    // Each row holds API kills, seen kills, a prior offset and the verdict. Offsets 2 and 7 fit
    // equally well in the sixth row, and 7 wins. In the last row only the first eight API kills
    // are targets, so the exact hits at 900 and 1000 do not count.
    const std::tuple<std::vector<int>, std::vector<double>, std::optional<double>, PovCheck> cases[] = {
        {{10}, {10, 20}, {}, PovInsufficientEvidence{TooFewApiEvents, 1}},
        {{10, 50}, {10}, {}, PovInsufficientEvidence{TooFewDetectedEvents, 2}},
        {{10, 50}, {25, 65}, {}, PovVerified{15, 2, 2, 0}},
        {{10, 50}, {25.1, 65.1}, {}, PovMismatch{0, 2}},
        {{10, 50}, {10, 51}, {}, PovVerified{1, 2, 2, 0.5}},
        {{10, 50}, {12, 17, 52, 57}, {}, PovVerified{7, 2, 2, 0}},
        {{69, 130, 190}, {5, 65}, -100, PovVerified{-125, 2, 2, 0}},
        {{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}, {900, 1000}, {}, PovMismatch{0, 8}},
    };
    for (const auto& item : cases) {
        const auto& [kills, seen_at, prior, expected] = item;
        std::vector<Event> seen;
        for (const double t : seen_at)
            seen.push_back({t, "kill"});
        EXPECT_EQ(check_pov(with_kills_at(kills), "me", seen, prior), expected) << "case " << &item - cases;
    }
}

TEST(ApiSummary, CondensesOnePlayersMatch) {
    MatchData match{
        .map = "Ascent", .mode = "Competitive", .rounds_played = 2, .teams = {{"Blue"}, {"Red", true, 2, 0}}};
    match.players.push_back({.puuid = "me",
                             .team = "RED",
                             .agent = "Jett",
                             .score = 475,
                             .kills = 5,
                             .deaths = 1,
                             .headshots = 10,
                             .bodyshots = 15,
                             .legshots = 5,
                             .damage_made = 45});
    for (const char* weapon : {"Sling", "Vandal", "", "Melee", "Vandal"})
        match.kills.push_back({.killer = "me", .weapon = weapon});

    // Halves round to even: 475 / 2 gives 238, but 45 / 2 gives 22. The blank weapon is dropped,
    // and "RED" finds team "Red".
    EXPECT_EQ(
        json::to_compact(build_api_summary(match, "me")),
        R"({"acs":238,"adr":22,"agent":"ジェット","assists":null,"deaths":1,"headshot_rate":0.333,"kills":5,)"
        R"("map":"アセント","mode":"Competitive","score":[2,0],"shots":{"body":15,"head":10,"leg":5},)"
        R"("weapons":[{"kills":2,"name":"ヴァンダル"},{"kills":1,"name":"Sling"},{"kills":1,"name":"近接武器"}],)"
        R"("won":true})");
    match.mode = "Team Deathmatch";
    EXPECT_EQ(
        json::to_compact(build_api_summary(match, "stranger")),
        R"({"acs":null,"adr":null,"agent":"","assists":null,"deaths":null,"headshot_rate":null,"kills":null,)"
        R"("map":"アセント","mode":"Team Deathmatch","score":null,"shots":{"body":0,"head":0,"leg":0},)"
        R"("weapons":[],"won":null})");
}

} // namespace
} // namespace quorvine::analysis
