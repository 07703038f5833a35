/*
 * Builds the rounds of a match from HUD samples, kill-feed samples and the player's events. Each
 * buy phase opens a round that lasts until the next phase begins, and the time-ordered lists are
 * cut to that stretch. Reconciling the scores may then merge rounds, so the missing sides are
 * filled only afterwards, when a round's place in the list tells its half.
 */
#include "analysis/rounds.hpp"

#include "analysis/buy_phases.hpp"
#include "analysis/round_scores.hpp"
#include "base/tally.hpp"
#include "game/rounds.hpp"

#include <cmath>
#include <limits>

namespace quorvine::analysis {

using game::rounds_per_half;
using records::BuyPhase;
using records::Event;
using records::Round;

namespace {

constexpr double forever = std::numeric_limits<double>::infinity();
/// Until then the feed may still show the previous round.
constexpr double feed_settling_sec = 3.0;

/// The part of a list in time order that lies from `start` up to `end`.
template <class T>
std::span<const T> between(std::span<const T> items, double start, double end) {
    // Both searches are binary and need ascending times. The second starts where the first ended,
    // so an `end` before `start` gives an empty span. An item exactly at `end` is left out.
    const auto first = std::ranges::lower_bound(items, start, {}, &T::t);
    return {first, std::ranges::lower_bound(first, items.end(), end, {}, &T::t)};
}

/// The player's part in the first kill that the feed shows.
std::optional<std::string> part_in_first_kill(std::span<const KillfeedSample> feed,
                                              std::span<const Event> events) {
    // Two samples in a row must show banners, so a single stray detection does not count. If the
    // first of them is at 100.0, the player's event must lie from 99.4 to 101.0; otherwise the
    // kill was between others.
    const auto first = std::ranges::adjacent_find(feed, std::logical_and{}, &KillfeedSample::banners);
    if (first == feed.end())
        return std::nullopt;
    for (const Event& event : events)
        if (first->t - 0.6 <= event.t && event.t <= first->t + 1.0)
            return event.kind;
    return std::nullopt;
}

Round make_round(const BuyPhase& phase, double end, std::span<const HudSample> hud,
                 std::span<const KillfeedSample> feed, std::span<const Event> all_events) {
    const double start = phase[1];
    const auto events = between(all_events, start, end);
    // Side and scores come from the buy phase, when they hold still, and the majority outvotes
    // single misreadings. `between` leaves out its end, so the next larger double is passed to
    // keep a sample exactly at `start`: a phase from 60 to 90 uses samples from 59 to 90.
    const auto buying = between(hud, phase[0] - 1.0, std::nextafter(start, forever));
    return {
        .buy = phase,
        .start = start,
        .side = majority(buying, &HudSample::side),
        .ally_before = majority(buying, &HudSample::ally),
        .enemy_before = majority(buying, &HudSample::enemy),
        .kills = static_cast<std::uint32_t>(std::ranges::count_if(events, &Event::is_kill)),
        .deaths = static_cast<std::uint32_t>(std::ranges::count_if(events, &Event::is_death)),
        .first = part_in_first_kill(between(feed, start + feed_settling_sec, end), events),
    };
}

/// A team keeps its side for a half, and changes it every round of overtime.
void complete_sides(std::vector<Round>& rounds) {
    Tally<std::string> halves[2];
    // The known sides of each half vote, and the winner fills that half's gaps. Overtime rounds
    // have no vote, since their sides alternate.
    for (std::size_t i = 0; i < std::min(rounds.size(), 2 * rounds_per_half); ++i)
        halves[i / rounds_per_half].add(rounds[i].side);
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        if (rounds[i].side)
            continue;
        if (i < 2 * rounds_per_half)
            rounds[i].side = halves[i / rounds_per_half].winner();
        else if (const auto& before = rounds[i - 1].side)
            rounds[i].side = before == "attack" ? "defense" : "attack";
    }
}

} // namespace

RoundTimeline build_rounds(std::span<const HudSample> hud, std::span<const KillfeedSample> feed,
                           std::span<const Event> events) {
    std::vector<BuyPhase> phases = find_buy_phases(hud);
    if (phases.size() < 2)
        return {};
    std::vector<Round> rounds;
    for (std::size_t i = 0; i < phases.size(); ++i) {
        // The last round has no next phase to end it, so it takes everything that follows.
        const double end = i + 1 < phases.size() ? phases[i + 1][0] : forever;
        rounds.push_back(make_round(phases[i], end, hud, feed, events));
    }
    reconcile_scores(rounds);
    complete_sides(rounds);
    return {std::move(rounds), std::move(phases)};
}

} // namespace quorvine::analysis
