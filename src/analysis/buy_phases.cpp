/*
 * Finds buy phases in a series of timer readings. Low readings are grouped into countdowns by the
 * moment at which they would reach zero, and the median of these moments is taken as the end. A
 * countdown is kept if it has enough readings, lies far enough from the last kept one and is
 * followed by a round's timer. The samples must be in order of time.
 */
#include "analysis/buy_phases.hpp"

#include "base/numbers.hpp"

#include <algorithm>

namespace quorvine::analysis {

namespace {

constexpr double same_countdown_sec = 2.5;
constexpr std::size_t min_readings = 3;
constexpr double min_phase_distance_sec = 20;

constexpr double round_length_sec = 100;
constexpr std::uint32_t min_confirming_timer = 85;
constexpr double confirmation_window_sec = 25;
constexpr double confirmation_tolerance_sec = 3;

/// Successive readings that agree on when the timer will run out.
struct Countdown {
    double first_seen = 0;
    std::vector<double> projected_ends;
};

// A reading of 30 at 10 s and one of 28 at 12 s both point to 40 s and share a countdown.
std::vector<Countdown> find_countdowns(std::span<const HudSample> hud) {
    std::vector<Countdown> countdowns;
    for (const HudSample& sample : hud) {
        if (!sample.may_be_buy_phase())
            continue;
        const double end = sample.t + *sample.timer;
        // The comparison is with the latest reading, not the first, so small drifts don't split a
        // countdown.
        if (countdowns.empty() ||
            std::abs(end - countdowns.back().projected_ends.back()) > same_countdown_sec)
            countdowns.push_back({sample.t});
        countdowns.back().projected_ends.push_back(end);
    }
    return countdowns;
}

// Looks for a high timer that has run down from 100 since `start`. With a start at 50 s, a timer
// of 90 at 60 s fits exactly: 10 s have passed and 10 are missing.
bool round_starts_at(double start, std::span<const HudSample> hud) {
    return std::ranges::any_of(hud, [&](const HudSample& sample) {
        // An absent timer compares as less than any number, so the dereference further down is
        // reached only with a value.
        return sample.timer >= min_confirming_timer && sample.t > start &&
               sample.t <= start + confirmation_window_sec &&
               std::abs((sample.t - start) - (round_length_sec - *sample.timer)) <=
                   confirmation_tolerance_sec;
    });
}

} // namespace

std::vector<records::BuyPhase> find_buy_phases(std::span<const HudSample> hud) {
    std::vector<records::BuyPhase> phases;
    for (auto& [first_seen, ends] : find_countdowns(hud)) {
        // Sorting gives the median, which a few misread timers can't move far.
        std::ranges::sort(ends);
        const double end = ends[ends.size() / 2];
        // Measured from end to end against the last phase kept; rejected countdowns don't count.
        const bool stands_apart = phases.empty() || end - phases.back()[1] >= min_phase_distance_sec;
        if (ends.size() >= min_readings && stands_apart && round_starts_at(end, hud))
            phases.push_back({round_to_decimals(first_seen, 1), round_to_decimals(end, 1)});
    }
    return phases;
}

} // namespace quorvine::analysis
