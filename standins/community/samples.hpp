#pragma once

#include "community/match.hpp"

// Made-up players and matches. The same arguments always give the same result.
namespace quorvine::standin {

/// With a puuid that follows from the name and the tag.
Player sample_player(std::string name = "Hayate", std::string tag = "JP1");

/// `self` comes first, then four team-mates, then five opponents.
std::vector<Player> sample_lineup(const Player& self, std::uint32_t seed = 0);

/// A whole match; its map, mode, agents, sides and course vary with the seed.
Match sample_match(const Player& self, std::int64_t started_at, std::uint32_t seed);

/// A few matches an evening, oldest first, all of them over before `until` (Unix seconds).
std::vector<Match> sample_history(const Player& self, std::size_t count, std::int64_t until);

} // namespace quorvine::standin
