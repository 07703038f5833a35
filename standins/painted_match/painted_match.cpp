#include "painted_match/painted_match.hpp"

#include "base/numbers.hpp"
#include "community/samples.hpp"

namespace quorvine::standin {
namespace {

constexpr std::size_t self_index = 0;
constexpr std::size_t team_mate = 1;
constexpr std::size_t first_opponent = 5;
constexpr std::size_t last_opponent = 9;

Round played_round(const painter::Round& painted, Team own_team) {
    Round round{.start_ms = round_half_even(painted.start * 1000),
                .winner = painted.won ? own_team : opponent_of(own_team)};
    // Only the spike tells the match data which side a team was on: the attackers plant in each round
    // that they win, the player for the own team.
    const bool we_attack = painted.side == painter::Side::Attack;
    if (we_attack == painted.won)
        round.planter = we_attack ? self_index : first_opponent;
    std::size_t next_victim = first_opponent;
    for (const painter::Kill& shown : painted.kills) {
        Kill& kill = round.kills.emplace_back(
            Kill{.at_ms = round_half_even(shown.t * 1000), .headshot = shown.headshot});
        if (shown.role == painter::Kill::Role::Victim) {
            kill.killer = last_opponent;
            kill.victim = self_index;
        } else {
            kill.killer = shown.role == painter::Kill::Role::Killer ? self_index : team_mate;
            kill.victim = std::min(next_victim++, last_opponent);
        }
    }
    return round;
}

} // namespace

Match painted_match(const painter::Script& script, const Player& self, std::string id,
                    std::int64_t started_at) {
    // The player's team is on the side that the video shows first.
    Player own = self;
    const bool attacks_first = script.rounds.empty() || script.rounds.front().side == painter::Side::Attack;
    own.team = attacks_first ? attackers_in(0) : opponent_of(attackers_in(0));
    Match match{std::move(id), started_at, saturating_cast<std::uint32_t>(script.duration),
                sample_lineup(own)};
    for (const painter::Round& round : script.rounds)
        match.rounds.push_back(played_round(round, match.players[self_index].team));
    return match;
}

} // namespace quorvine::standin
