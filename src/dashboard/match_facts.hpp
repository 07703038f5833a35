#pragma once

#include "records/match_data.hpp"

// Small questions about online match data that several of the statistics ask.
namespace quorvine::dashboard {

/// Points into a `MatchData`.
using Kills = std::vector<const records::KillData*>;

/// Letter case is ignored, and two absent teams are the same.
bool same_team(const std::optional<std::string>& a, const std::optional<std::string>& b);

/// One list for each round, keeping the order. A kill beyond the last round is in none.
std::vector<Kills> group_by_round(const Kills& kills, std::size_t rounds);
Kills kills_as_delivered(const records::MatchData& match);
Kills kills_in_time_order(const records::MatchData& match);

/// By the round's own clock, then by the order in which the service delivered them.
bool is_earlier_in_round(const records::KillData* a, const records::KillData* b);

/// The match's details hold over the player's own figures.
records::MatchDamage damage_of(const records::MatchData& match, const records::PlayerData& player);

/// Empty for a kill without a weapon.
std::string weapon_name(const records::KillData& kill);

/// `offset` moves the match's time line to that of a video.
inline double seconds_of(std::int64_t time_in_match_ms, double offset = 0) {
    return static_cast<double>(time_in_match_ms) / 1000 + offset;
}

} // namespace quorvine::dashboard
