/*
 * Judges whether a video shows a given player by looking for one time shift that lays the player's
 * kills and deaths from the match data over the events seen in the video. Pairs of events of the
 * same kind propose shifts, each shift is scored by how many targets it fits and how closely, and
 * the best one is refined by a median and scored again. Too few events on either side give
 * insufficient evidence, while enough events with fewer than two fits give a mismatch.
 */
#include "analysis/pov.hpp"

#include "base/numbers.hpp"

#include <algorithm>
#include <set>

namespace quorvine::analysis {

using records::Event;

namespace {

using Events = std::span<const Event>;

constexpr std::size_t min_matches = 2;
constexpr double tolerance_sec = 1.0;
constexpr double window_without_prior_sec = 15;
constexpr double window_around_prior_sec = 30;
constexpr double equal_residuals_sec = 1e-9;

/// The targets that find an event of their kind when moved by one offset.
struct Alignment {
    /// For each of them, the offset that would make it fit exactly.
    std::vector<double> offsets;
    double residual_sum = 0;

    std::size_t matches() const { return offsets.size(); }
    double mean_residual() const { return residual_sum / static_cast<double>(matches()); }

    bool is_at_least_as_good_as(const Alignment& other) const {
        // The number of matches decides first, and closeness only between equal numbers. A tie
        // within the tiny allowance goes to this alignment, so with candidates tried in ascending
        // order the largest of equally good offsets stays.
        if (matches() != other.matches())
            return matches() > other.matches();
        // Without a match there is no mean, as it would divide by zero, so an empty alignment
        // never replaces another empty one.
        return matches() > 0 && mean_residual() <= other.mean_residual() + equal_residuals_sec;
    }
};

Alignment align_at(double offset, Events targets, Events detected) {
    Alignment alignment;
    for (const Event& target : targets) {
        const auto residual = [&](const Event& event) { return std::abs(event.t - (target.t + offset)); };
        const Event* nearest = nullptr;
        for (const Event& event : detected)
            if (event.kind == target.kind && (!nearest || residual(event) < residual(*nearest)))
                nearest = &event;
        if (nearest && residual(*nearest) <= tolerance_sec) {
            alignment.offsets.push_back(nearest->t - target.t);
            alignment.residual_sum += residual(*nearest);
        }
    }
    return alignment;
}

std::set<double> candidate_offsets(Events targets, Events detected, std::optional<double> prior) {
    const double centre = prior.value_or(0);
    const double reach = prior ? window_around_prior_sec : window_without_prior_sec;
    std::set<double> candidates;
    for (const Event& target : targets)
        for (const Event& event : detected) {
            // Rounding to tenths folds pairs that agree closely into one candidate and moves an
            // offset by about 0.05 s at most, far within the tolerance. With a prior of 10, a
            // target at 30.0 and an event at 42.34 give 12.34, which lies within -20 to 40 and
            // becomes 12.3.
            const double offset = event.t - target.t;
            if (event.kind == target.kind && centre - reach <= offset && offset <= centre + reach)
                candidates.insert(round_to_decimals(offset, 1));
        }
    return candidates;
}

records::PovCheck align_events(std::vector<Event> targets, Events detected, std::optional<double> prior) {
    using enum records::InsufficientEvidenceReason;
    // What happened long before the video began cannot be in it.
    if (prior)
        std::erase_if(targets,
                      [&](const Event& event) { return event.t < -window_around_prior_sec - *prior; });
    // Cutting comes after erasing, so that the places go to the earliest events that the video can
    // still hold. It relies on the targets being in time order.
    targets.resize(std::min(targets.size(), max_pov_targets));
    if (targets.size() < min_matches)
        return records::PovInsufficientEvidence{TooFewApiEvents, targets.size()};
    if (detected.size() < min_matches)
        return records::PovInsufficientEvidence{TooFewDetectedEvents, targets.size()};

    Alignment best;
    for (const double candidate : candidate_offsets(targets, detected, prior))
        if (Alignment next = align_at(candidate, targets, detected); next.is_at_least_as_good_as(best))
            best = std::move(next);
    if (best.matches() < min_matches)
        return records::PovMismatch{best.matches(), targets.size()};

    // The median resists a single odd pair. With an even number the upper of the middle two is
    // taken: 12.1, 12.3, 12.4 and 12.9 give 12.4.
    std::ranges::sort(best.offsets);
    const double offset = round_to_decimals(best.offsets[best.matches() / 2], 2);
    const Alignment refined = align_at(offset, targets, detected);
    // The refined offset differs from the candidate that won, and may push a target past the
    // tolerance, so the number is checked anew.
    if (refined.matches() < min_matches)
        return records::PovMismatch{refined.matches(), targets.size()};
    return records::PovVerified{offset, refined.matches(), targets.size(),
                                round_to_decimals(refined.mean_residual(), 3)};
}

} // namespace

std::vector<Event> api_player_events(const records::MatchData& match, std::string_view puuid) {
    std::vector<Event> events;
    for (const records::KillData& kill : match.kills) {
        const double t = static_cast<double>(kill.time_in_match_ms) / 1000;
        // Both tests run for each entry, so one in which the player is killer and victim adds a
        // kill and then a death, an order that the stable sort keeps.
        if (kill.killer == puuid)
            events.push_back({t, "kill"});
        if (kill.victim == puuid)
            events.push_back({t, "death"});
    }
    std::ranges::stable_sort(events, {}, &Event::t);
    return events;
}

records::PovCheck check_pov(const records::MatchData& match, std::string_view puuid, Events detected,
                            std::optional<double> prior_offset_sec) {
    return align_events(api_player_events(match, puuid), detected, prior_offset_sec);
}

} // namespace quorvine::analysis
