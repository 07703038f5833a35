#pragma once

#include "json/form.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A match as it was played. Scores, damage, positions and the rest are worked out from this. Names are
// the match-data service's English ones, and players are named by their place in `Match::players`.
namespace quorvine::standin {

enum class Team { Red, Blue };
JSON_ENUM_FORM(Team);

struct Player {
    std::string puuid;
    std::string name;
    std::string tag;
    Team team = Team::Red;
    std::string agent = "Jett";
    std::uint32_t tier = 15;
};
JSON_RECORD_FORM(Player);

struct Kill {
    /// From the start of the match.
    std::int64_t at_ms = 0;
    std::size_t killer = 0;
    std::size_t victim = 0;
    std::string weapon = "Vandal";
    bool headshot = false;
    std::vector<std::size_t> assistants;
};
JSON_RECORD_FORM(Kill);

struct Round {
    /// The end of the buy phase, from the start of the match.
    std::int64_t start_ms = 0;
    Team winner = Team::Red;
    std::vector<Kill> kills;
    std::string end_type = "Eliminated";
    std::optional<std::size_t> planter;
};
JSON_RECORD_FORM(Round);

struct Match {
    std::string id;
    /// Unix seconds.
    std::int64_t started_at = 0;
    std::uint32_t length_sec = 0;
    std::vector<Player> players;
    std::vector<Round> rounds;
    std::string map = "Ascent";
    std::string mode = "Competitive";
    std::string mode_id = "competitive";

    std::optional<std::size_t> find_player(std::string_view puuid) const;
    std::uint32_t rounds_won_by(Team team) const;
    /// Whether every player that a round names exists.
    bool is_consistent() const;
};
JSON_RECORD_FORM(Match);

constexpr Team opponent_of(Team team) {
    return team == Team::Red ? Team::Blue : Team::Red;
}

/// Red attacks first. `round` counts from 0.
Team attackers_in(std::size_t round);

/// A canonical UUID that depends on the text alone.
std::string uuid_from(std::string_view text);

} // namespace quorvine::standin
