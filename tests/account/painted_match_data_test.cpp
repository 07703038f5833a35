#include "account/match_data_requester.hpp"
#include "account/workflow_fixture.hpp"
#include "dashboard/detail_entry.hpp"
#include "painted_match/painted_match.hpp"

namespace quorvine::account {
namespace {

using PaintedMatchDataTest = WorkflowTest;

/// Each round as the video tells it: its side, and whether it was won.
std::vector<std::string> rounds_shown(const painter::Script& script) {
    std::vector<std::string> rounds;
    for (const painter::Round& round : script.rounds)
        rounds.push_back(fmt::format("{} {}", round.side == painter::Side::Attack ? "attack" : "defense",
                                     round.won ? "won" : "lost"));
    return rounds;
}

std::vector<std::string> rounds_listed(const dashboard::MatchDetail& detail) {
    std::vector<std::string> rounds;
    for (const dashboard::RoundRow& row : detail.round_list)
        rounds.push_back(fmt::format("{} {}",
                                     !row.side                             ? "unknown"
                                     : row.side == dashboard::Side::Attack ? "attack"
                                                                           : "defense",
                                     row.won ? "won" : "lost"));
    return rounds;
}

// The match detail reads sides from the match data alone, and the recording's review from the video: the
// service's data of a painted match has to tell the same rounds, through the whole match.
TEST_F(PaintedMatchDataTest, TheMatchDataTellsEachRoundAsTheVideoShowsIt) {
    const MatchDataRequester requester(services, self.puuid);
    for (const painter::Script& script :
         {painter::short_match(), painter::lost_match(), painter::full_match()}) {
        const standin::Match match = standin::painted_match(
            script, self, standin::uuid_from(fmt::format("painted {}", script.rounds.size())),
            now.unix_seconds - 3600);
        service.add_match(match);
        const records::MatchData data = test::must(requester.check_participation(match.id));
        const auto me = std::ranges::find(data.players, self.puuid, &records::PlayerData::puuid);
        ASSERT_NE(me, data.players.end());
        const dashboard::DetailEntry detail = dashboard::build_match_detail(data, *me, "");
        EXPECT_EQ(rounds_listed(detail.entry.detail.value()), rounds_shown(script)) << script.rounds.size();
    }
}

} // namespace
} // namespace quorvine::account
