/*
 * Checks how samples taken over time become a match timeline: killfeed marks turn into events,
 * countdown readings into buy phases, and both together into rounds with scores, sides and
 * results. Small builders turn short scripts into samples, so a case can be read as a line of text
 * or a list of scores. The later tests use those builders to show how gaps and misreadings are
 * mended, or left open where the evidence does not settle them.
 */
#include "analysis/buy_phases.hpp"
#include "analysis/kill_stats.hpp"
#include "analysis/round_summary.hpp"
#include "analysis/rounds.hpp"
#include "base/text.hpp"
#include "support/testing.hpp"

namespace quorvine::analysis {
namespace {

using records::BuyPhase;
using records::Event;
using records::Round;
using testing::ElementsAre;
using Score = std::optional<std::uint32_t>;
constexpr auto unread = std::nullopt;

/// Samples a quarter second apart, separated by commas. Each letter is an entry: "k" a kill, "d" a
/// death, and a capital a headshot.
std::vector<Event> events_of(std::string_view script) {
    std::vector<KillfeedSample> samples;
    for (const std::string_view entries : split(script, ",")) {
        // The sample count so far sets the time, so empty entries between commas still advance the
        // clock.
        samples.push_back({0.25 * static_cast<double>(samples.size())});
        for (const char entry : entries)
            samples.back().marks.push_back(
                {samples.back().marks.size(), ascii_lower(entry) == 'd', entry < 'a'});
    }
    return killfeed_events(samples);
}

TEST(KillfeedEvents, FillsGapsIgnoresFlashesAndFindsTheNewEntry) {
    // An event lies midway between the last sample without the entry and the first with it: 0.25
    // and 0.5 give 0.38. A headshot icon still counts in the fifth sample of an entry but not in
    // the sixth. In the last two cases a gap of 4.5 s is bridged, while one of 4.75 s starts a new
    // death.
    const std::pair<std::string, std::vector<Event>> cases[] = {
        {",,k,,", {}},
        {",,k,,k,,", {{0.38, "kill"}}},
        {"k,,,", {{0, "kill"}}},
        {",,k,k,k,k,K,,", {{0.38, "kill", true}}},
        {",,k,k,k,k,k,K,,", {{0.38, "kill"}}},
        {",,k,k,kK,kK,K,K,,", {{0.38, "kill"}, {0.88, "kill", true}}},
        {",,DKk,DKk,,", {{0.38, "kill", true}, {0.38, "kill"}, {0.38, "death", true}}},
        {",,d,d" + std::string(18, ',') + "d,d", {{0.38, "death"}}},
        {",,d,d" + std::string(19, ',') + "d,d", {{0.38, "death"}, {5.38, "death"}}},
    };
    for (const auto& [script, events] : cases)
        EXPECT_EQ(events_of(script), events) << script;
}

TEST(KillStats, ChainsKillsIntoBursts) {
    // In time order the kills are 0, 10, 16, 26.01, 50 and 51. A gap of 10 s still chains and
    // 10.01 s does not, so the longest burst has three kills and two bursts have more than one.
    // "Kill" with a capital is not an event kind that counts.
    const Event events[] = {{16, "kill"},    {0, "kill", true}, {10, "kill"},       {12, "death"},
                            {26.01, "kill"}, {20, "Kill"},      {50, "kill", true}, {51, "kill"}};
    EXPECT_THAT(group_kill_bursts(events).front(), ElementsAre(events[1], events[2], events[0]));
    EXPECT_EQ(compute_kill_stats(events), (records::Stats{6, 1, 2, 0.333, 3, 2}));
    EXPECT_EQ(compute_kill_stats({}), (records::Stats{.headshot_kills = 0}));
}

TEST(BuyPhases, NeedThreeReadingsAndARoundThatFollows) {
    // Each reading predicts an end, its time plus its countdown, and the middle prediction wins:
    // 30, 32.4 and 34.8 give 32.4. In the third case 91 is four seconds off and 84 comes too late
    // to confirm the round. The last two cases differ by a tenth of a second, which decides
    // whether the second countdown is kept.
    const std::pair<std::vector<HudSample>, std::vector<BuyPhase>> cases[] = {
        {{{10, 20}, {11.4, 21}, {12.8, 22}, {35, 97}}, {{10, 32.4}}},
        {{{10, 20}, {11, 19}, {35, 95}}, {}},
        {{{10, 20}, {11, 19}, {12, 18}, {35, 91}, {46, 84}}, {}},
        {{{10, 20}, {11, 19}, {12, 18}, {31, 99}, {46.9, 3}, {47.9, 2}, {48.9, 1}, {51, 99}}, {{10, 30}}},
        {{{10, 20}, {11, 19}, {12, 18}, {31, 99}, {47, 3}, {48, 2}, {49, 1}, {51, 99}}, {{10, 30}, {47, 50}}},
    };
    for (const auto& item : cases)
        EXPECT_EQ(find_buy_phases(item.first), item.second) << "case " << &item - cases;
}

struct Reading {
    Score ally, enemy;
    std::optional<std::string> side;
};

/// Round i has its buy phase from second 100 i, and starts ten seconds later.
RoundTimeline timeline_of(const std::vector<Reading>& readings, const std::vector<KillfeedSample>& feed = {},
                          const std::vector<Event>& events = {}) {
    std::vector<HudSample> hud;
    for (double t = 0; const auto& [ally, enemy, side] : readings) {
        // Three readings are the fewest that make a buy phase, and the 99 at second 11 confirms
        // that a round followed.
        for (const std::uint32_t second : {0, 1, 2})
            hud.push_back({t + second, 10 - second, ally, enemy, side});
        hud.push_back({t + 11, 99});
        t += 100;
    }
    return build_rounds(hud, feed, events);
}

std::string results_of(const std::vector<Reading>& readings) {
    std::string results;
    for (const Round& round : timeline_of(readings).rounds)
        results += round.result.value_or("?").front();
    return results;
}

TEST(Rounds, DecideResultsFromMendedScores) {
    EXPECT_EQ(results_of({{0, 0}}), "");
    // Both scores rise between 1-1 and 2-2, so that round stays open, as does the last, which has
    // no later score.
    EXPECT_EQ(results_of({{0, 0}, {1, 0}, {1, 1}, {2, 2}}), "wl??");
    // The 9-1 is a misreading between 2-0 and 3-1, and only 2-1 fits there.
    EXPECT_EQ(results_of({{0, 0}, {1, 0}, {2, 0}, {9, 1}, {3, 1}, {4, 1}}), "wwlww?");
    EXPECT_EQ(results_of({{5, 3}, {unread, 4}, {6, unread}, {7, 4}, {unread, unread}}), "lww??");
    EXPECT_EQ(results_of({{0, 0}, {1, 0}, {2, 1}, {3, unread}, {4, 1}}), "w????");
}

TEST(Rounds, MergeARoundThatWasSeenTwice) {
    // Equal scores in the second and third readings mean one round seen twice. It keeps the later
    // buy phase but counts the kills and the death from both stretches. The kill at 105 falls in a
    // buy phase and is left out.
    const auto [rounds, buy_phases] =
        timeline_of({{0, 0}, {1, 0}, {1, 0}},
                    {{111, {}, 1}, {112, {}, 1}, {115, {}, 1}, {116}, {120, {}, 1}, {121, {}, 2}},
                    {{105, "kill"}, {115, "kill"}, {119.9, "death"}, {999, "kill"}});
    EXPECT_EQ(buy_phases.size(), 3U);
    EXPECT_THAT(rounds, ElementsAre(Round{1, BuyPhase{0, 10}, 10, unread, unread, 0, 0, 0, 0, unread, "win"},
                                    Round{2, BuyPhase{200, 210}, 210, unread, unread, 1, 0, 2, 1, "death"}));
}

TEST(Rounds, CompleteSidesByHalfAndAlternateInOvertime) {
    std::vector<Reading> readings(26);
    readings[0].side = readings[20].side = "defense";
    readings[3].side = readings[4].side = "attack";
    std::string sides;
    for (const Round& round : timeline_of(readings).rounds)
        sides += round.side.value_or("?").front();
    // A side that was read stands even against its half, so the first round stays defense.
    // Overtime starts after round 24 and switches every round.
    EXPECT_EQ(sides, "d" + std::string(11, 'a') + std::string(12, 'd') + "ad");
}

TEST(RoundSummary, CountsBySideOnceTheLastRoundIsSettled) {
    std::vector<Round> rounds{{.side = "attack", .kills = 3, .deaths = 2, .first = "kill", .result = "win"},
                              {.kills = 1, .first = "death", .result = "win"},
                              {.side = "defense"}};
    // A draw settles nothing, "lose" fills the open result, and the later "win" must not replace
    // it.
    for (const char* outcome : {"draw", "lose", "win"})
        settle_last_round(rounds, outcome);
    EXPECT_EQ(summarize_rounds(rounds),
              (records::RoundSummary{3, 2, 1, 1, 1, {{1, 0, 3, 1, 1}, {0, 1, 0, 0, 1}}}));
    EXPECT_EQ(summarize_rounds({}), std::nullopt);
}

} // namespace
} // namespace quorvine::analysis
