/*
 * Makes one match of a full game's size for the benchmarks, with the same contents on each call.
 * Callers change its ID and start to get many matches out of it.
 */
#pragma once

#include "records/match_data.hpp"

namespace quorvine::bench {

// Numbers from 10 on wrap round to the same ten players: puuid(12) equals puuid(2) and begins with
// 00000002.
inline std::string puuid(int player) {
    return fmt::format("{:08x}-4560-cd3f-5d3f-a7ab5abda6b3", player % 10);
}

/// Ten players, 24 rounds and 170 kills.
inline records::MatchData full_match() {
    // Players 0 to 4 are Red and 5 to 9 Blue, with the same wrapping as puuid.
    const auto team = [](int player) { return player % 10 < 5 ? "Red" : "Blue"; };
    records::MatchData match{puuid(0), "Ascent",      "Competitive", "competitive",
                             puuid(1), 1'750'000'000, 2312.5,        24};
    match.rounds.resize(24, {"Red", "Blue", "Bomb defused"});
    for (int player = 0; player < 10; ++player) {
        match.players.push_back({.puuid = puuid(player),
                                 .team = team(player),
                                 .agent = "Jett",
                                 .name = "プレイヤー",
                                 .tag = "JP1",
                                 .rank_tier = 14,
                                 .score = 5120,
                                 .kills = 17,
                                 .deaths = 17,
                                 .assists = 5,
                                 .headshots = 12,
                                 .bodyshots = 40,
                                 .legshots = 3,
                                 .damage_made = 3300,
                                 .damage_received = 3100});
        // Run once for each player, so a round ends up with ten details and the match with 240.
        for (records::RoundData& round : match.rounds)
            round.player_details.push_back({puuid(player), 156, "Vandal", 3900});
    }
    // Spreads the kills evenly over rounds 0 to 23: kills 0 to 7 fall in round 0, kill 8 in round
    // 1 and kill 169 in round 23. The victim stands five places after the killer and so is on the
    // other team, as when player 7 kills player 2.
    for (int kill = 0; kill < 170; ++kill)
        match.kills.push_back({.round = kill * 24u / 170,
                               .time_in_match_ms = kill * std::int64_t{13'000},
                               .time_in_round_ms = 31'250,
                               .killer = puuid(kill),
                               .victim = puuid(kill + 5),
                               .assistants = {puuid(kill + 1)},
                               .weapon = "Vandal",
                               .details = records::KillDetails{team(kill), true, 17.0 + kill / 7.0, kill}});
    return match;
}

} // namespace quorvine::bench
