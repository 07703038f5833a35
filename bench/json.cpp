#include "json/json.hpp"
#include "ratio.hpp"
#include "records/match_data.hpp"
#include "support/testing.hpp"

#include <nlohmann/json.hpp>

using namespace quorvine;

static records::MatchData full_match() {
    const auto puuid = [](int player) {
        return fmt::format("{:08x}-4560-cd3f-5d3f-a7ab5abda6b3", player % 10);
    };
    records::MatchData match{puuid(0), "Ascent",      "Competitive", "competitive",
                             puuid(1), 1'750'000'000, 2312.5,        24};
    match.rounds.resize(24, {"Red", "Blue", "Bomb defused"});
    for (int player = 0; player < 10; ++player) {
        match.players.push_back({puuid(player),
                                 {},
                                 "red",
                                 "Jett",
                                 "プレイヤー",
                                 "JP1",
                                 14,
                                 5120,
                                 17,
                                 17,
                                 5,
                                 12,
                                 40,
                                 3,
                                 3300,
                                 3100});
        for (records::RoundData& round : match.rounds)
            round.player_details.push_back({puuid(player), 156, "Vandal", 3900});
    }
    for (int kill = 0; kill < 170; ++kill)
        match.kills.push_back({kill * 24u / 170,
                               kill * 13'000,
                               31'250,
                               puuid(kill),
                               puuid(kill + 5),
                               {puuid(kill + 1)},
                               "Vandal",
                               records::KillDetails{"Red", true, 17.0 + kill / 7.0, kill}});
    return match;
}

int main() {
    const std::string text = json::to_pretty(full_match());
    const double ours = bench::best_seconds(200, [&] { test::must(records::parse_match_data(text)); });
    const double reference = bench::best_seconds(200, [&] { const auto tree = nlohmann::json::parse(text); });
    bench::report_ratio("match data into its record / nlohmann's tree parse", ours, reference, "at most 1");
}
