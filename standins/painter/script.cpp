/*
 * Supplies ready-made scripts as plain data: two are written out by hand, and the long one is
 * generated by fixed arithmetic on the round number, so each call gives the same match. Rounds and
 * kills are listed in time order, which the painter's search for the current round relies on.
 */
#include "painter/script.hpp"

#include <algorithm>
#include <array>

namespace quorvine::painter {

using enum Kill::Role;

Script short_match() {
    return {
        .rounds = {{0, 8, Side::Attack, true, {{12, Killer, true}, {14, Killer}, {19, Bystander}}},
                   {25, 30, Side::Attack, true, {{33.8, Killer, true}, {35.5, Victim}}}},
        .result_start = 38,
        .duration = 42,
    };
}

Script lost_match() {
    return {
        .rounds = {{0, 5, Side::Defense, true, {{9, Killer, true}, {11.5, Killer}, {14, Bystander}}},
                   {24, 29, Side::Defense, false, {{33, Killer}, {36.5, Victim, true}}},
                   {47, 52, Side::Defense, false, {{56.2, Victim}}}},
        .result_start = 60,
        .duration = 64,
    };
}

Script full_match() {
    constexpr int rounds = 17;
    constexpr double period_sec = 22, buy_sec = 4;
    // Numbers count from 0, so these are the third, seventh, fourteenth and sixteenth rounds.
    constexpr std::array lost = {2, 6, 13, 15};
    Script script;
    for (int number = 0; number < rounds; ++number) {
        const double buy_start = number * period_sec;
        Round& round = script.rounds.emplace_back(Round{
            .buy_start = buy_start,
            .start = buy_start + buy_sec,
            // The teams change sides after twelve rounds.
            .side = number < 12 ? Side::Attack : Side::Defense,
            .won = std::ranges::find(lost, number) == lost.end(),
        });
        // Round 5 starts at 114, with kills at 117, 119.5 and 122 and a bystander's at 125. Even
        // that last entry has left the feed before the next buy phase at 132.
        const double first_kill = round.start + 3;
        if (round.won) {
            for (int kill = 0; kill <= number % 3; ++kill)
                round.kills.push_back({first_kill + 2.5 * kill, Killer, (number + kill) % 2 == 0});
            if (number % 4 == 1)
                round.kills.push_back({first_kill + 8, Bystander});
        } else {
            // Only the lost rounds 2 and 6 get a kill before the player's death.
            if (number % 2 == 0)
                round.kills.push_back({first_kill, Killer, true});
            round.kills.push_back({first_kill + 4, Victim, number % 3 == 0});
        }
    }
    script.result_start = rounds * period_sec;
    script.duration = script.result_start + 4;
    return script;
}

} // namespace quorvine::painter
