#pragma once

#include <vector>

// A match as the painter shows it. Every time is in seconds from the start of the match.
namespace quorvine::painter {

enum class Side { Attack, Defense };

struct Kill {
    /// What the recording player has to do with it.
    enum class Role { Killer, Victim, Bystander };

    double t = 0;
    Role role = Role::Killer;
    bool headshot = false;
};

struct Round {
    double buy_start = 0;
    /// The end of the buy phase. The round lasts until the next buy phase or the result.
    double start = 0;
    Side side = Side::Attack;
    bool won = true;
    std::vector<Kill> kills;
};

/// The analysis finds rounds only when there are two or more, they start over 20 s apart, and
/// each buy phase is in view for 3 s.
struct Script {
    std::vector<Round> rounds;
    /// From here on the result banner shows, for as long as anybody looks.
    double result_start = 0;
    double duration = 0;
};

/// A 2-0 victory in 42 s with three kills (two of them headshots) and one death. It still reads
/// completely when the first 4 s are missing from the recording.
Script short_match();

/// A 1-2 defeat in 64 s on defence: two kills and a bystander's in the first round, then a kill and two
/// deaths.
Script lost_match();

/// A whole 13-4 victory in compressed time: 17 rounds of 22 s, on attack until the sides change after
/// the twelfth, with one to three kills in each won round and a death in each lost one.
Script full_match();

} // namespace quorvine::painter
