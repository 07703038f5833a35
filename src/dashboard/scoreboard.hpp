#pragma once

#include "dashboard/entry_values.hpp"
#include "dashboard/match_detail.hpp"
#include "dashboard/match_facts.hpp"

namespace quorvine::dashboard {

/// What the match data does not say about a player, counted from the kills.
struct PlayerTally {
    MultikillRounds multikills;
    std::uint32_t first_kills = 0;
    std::uint32_t first_deaths = 0;
    /// Rounds with a kill, an assist, survival or a trade.
    std::uint32_t kast_rounds = 0;
};

/// `kills` are those of one round, in time order.
void tally_round(const records::PlayerData& player, const Kills& kills, PlayerTally& tally);

/// An absent count is 0, unless all three are absent.
std::optional<Shots> shots_of(const records::PlayerData& player);

BoardRow scoreboard_row(const records::PlayerData& player, const records::PlayerData& me,
                        const PlayerTally& tally, std::size_t rounds,
                        std::optional<std::uint32_t> damage_made);

} // namespace quorvine::dashboard
