#pragma once

#include "community/match.hpp"

#include <span>

// The figures and places that a match's kills leave open, filled in so that they agree with the kills.
namespace quorvine::standin {

struct Tally {
    std::uint32_t kills = 0;
    std::uint32_t deaths = 0;
    std::uint32_t assists = 0;
    std::uint32_t headshots = 0;
    std::uint32_t bodyshots = 0;
    std::uint32_t legshots = 0;
    std::uint32_t damage_made = 0;
    std::uint32_t damage_received = 0;

    std::uint32_t score() const { return damage_made + 100 * kills + 25 * assists; }
};

Tally tally_of(std::size_t player, std::span<const Round> rounds);

/// In the game's world, in centimetres.
struct Position {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

/// Both teams walk from their ends of the map towards one site. `round` counts from 0.
Position position_of(const Match& match, std::size_t round, std::size_t player, std::int64_t at_ms);
std::string_view site_of(std::size_t round);

bool is_alive(const Round& round, std::size_t player, std::int64_t at_ms);

} // namespace quorvine::standin
