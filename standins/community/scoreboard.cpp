/*
 * Derives a player's figures, place and survival from a match's kills and times, with no
 * randomness and no stored state, so repeated questions get equal answers. tally_of and is_alive
 * read only the kills, while position_of combines the sides, the round's site and the clock, then
 * converts a point on the map's picture into world coordinates through the map's frame.
 */
#include "community/scoreboard.hpp"

#include <algorithm>
#include <cmath>

namespace quorvine::standin {
namespace {

/// Where the world lies on a map's picture, as in the dashboard's own table.
struct MapFrame {
    std::string_view map;
    double scale;
    double left;
    double top;
};

constexpr MapFrame map_frames[] = {
    {"Ascent", 7e-5, 0.81, 0.57}, {"Split", 7.8e-5, 0.84, 0.70}, {"Fracture", 7.8e-5, 0.56, 1.16},
    {"Bind", 5.9e-5, 0.58, 0.97}, {"Breeze", 7e-5, 0.47, 0.83},
};

const MapFrame& frame_of(std::string_view map) {
    const auto* found = std::ranges::find(map_frames, map, &MapFrame::map);
    // An unknown map gets the first frame, so the order of the table matters.
    return found == std::end(map_frames) ? map_frames[0] : *found;
}

// From 140 to 189, taken from the time alone, so killer and victim get the same figure: a kill at
// 54 321 ms gives 140 + 21 = 161.
std::uint32_t damage_of(const Kill& kill) {
    return 140 + kill.at_ms % 50;
}

} // namespace

Tally tally_of(std::size_t player, std::span<const Round> rounds) {
    constexpr std::uint32_t assist_damage = 55;
    Tally tally;
    for (const Round& round : rounds) {
        for (const Kill& kill : round.kills) {
            if (kill.killer == player) {
                ++tally.kills;
                tally.headshots += kill.headshot ? 1 : 0;
                tally.bodyshots += kill.headshot ? 0 : 3;
                tally.legshots += kill.at_ms % 6 == 0 ? 1 : 0;
                tally.damage_made += damage_of(kill);
            }
            if (kill.victim == player) {
                ++tally.deaths;
                // Mirrors what the killer and the assistants are credited with below and above, so
                // that damage made and received balance.
                tally.damage_received += damage_of(kill) + assist_damage * kill.assistants.size();
            }
            if (std::ranges::count(kill.assistants, player) > 0) {
                ++tally.assists;
                ++tally.bodyshots;
                tally.damage_made += assist_damage;
            }
        }
    }
    return tally;
}

Position position_of(const Match& match, std::size_t round, std::size_t player, std::int64_t at_ms) {
    const bool attacks = match.players[player].team == attackers_in(round);
    // The walk takes 25 seconds; before the round's start and after the walk the clamp holds both
    // teams at its ends.
    const double progress =
        std::clamp(static_cast<double>(at_ms - match.rounds[round].start_ms) / 25'000, 0.0, 1.0);
    // An angle in radians that sets players apart and lets them circle slowly, so they keep moving
    // after the walk.
    const double turn = static_cast<double>(player * 7 + round) + static_cast<double>(at_ms) / 30'000;
    const double across =
        std::lerp(attacks ? 0.82 : 0.14, attacks ? 0.46 : 0.34, progress) + 0.06 * std::cos(turn);
    const double down = std::lerp(0.5, site_of(round) == "A" ? 0.25 : 0.72, progress) + 0.09 * std::sin(turn);
    const MapFrame& frame = frame_of(match.map);
    // The axes swap: x comes from the height on the picture and y from the width. On Ascent, 0.5
    // down gives (0.57 - 0.5) / 7e-5 = 1000.
    return {std::llround((frame.top - down) / frame.scale),
            std::llround((across - frame.left) / frame.scale)};
}

std::string_view site_of(std::size_t round) {
    return round % 3 == 1 ? "B" : "A";
}

bool is_alive(const Round& round, std::size_t player, std::int64_t at_ms) {
    // Strictly earlier, so a victim still counts as alive at the very millisecond of the kill.
    return std::ranges::none_of(
        round.kills, [&](const Kill& kill) { return kill.victim == player && kill.at_ms < at_ms; });
}

} // namespace quorvine::standin
