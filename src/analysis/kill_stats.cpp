/*
 * Derives kill statistics from a list of events. Kills are sorted by time and split into bursts
 * wherever the pause is too long, and the totals and multikills are then added up burst by burst.
 * Deaths are counted directly from the events.
 */
#include "analysis/kill_stats.hpp"

#include "base/numbers.hpp"

#include <algorithm>

namespace quorvine::analysis {

using records::Event;

std::vector<KillBurst> group_kill_bursts(std::span<const Event> events, double gap_sec) {
    std::vector<Event> kills;
    std::ranges::copy_if(events, std::back_inserter(kills), &Event::is_kill);
    // The sort is stable, so kills with equal times keep their order from the input.
    std::ranges::stable_sort(kills, {}, &Event::t);

    std::vector<KillBurst> bursts;
    for (Event& kill : kills) {
        // The pause is measured from the previous kill, not from the start of the burst. With a
        // gap of 5, kills at 0, 4, 8 and 14 form the bursts 0, 4, 8 and 14 alone.
        if (bursts.empty() || kill.t - bursts.back().back().t > gap_sec)
            bursts.emplace_back();
        bursts.back().push_back(std::move(kill));
    }
    return bursts;
}

records::Stats compute_kill_stats(std::span<const Event> events, double gap_sec) {
    // The headshot count must start with a value, because the loop adds to it through a
    // dereference.
    records::Stats stats{.headshot_kills = 0};
    stats.deaths = static_cast<std::uint32_t>(std::ranges::count_if(events, &Event::is_death));
    for (const KillBurst& burst : group_kill_bursts(events, gap_sec)) {
        const auto kills = static_cast<std::uint32_t>(burst.size());
        stats.kills += kills;
        *stats.headshot_kills += static_cast<std::uint32_t>(std::ranges::count_if(burst, &Event::hs));
        stats.max_multikill = std::max(stats.max_multikill, kills);
        // A burst counts once however long it is: three kills raise multikills by one.
        stats.multikills += kills >= 2;
    }
    // Without kills the rate stays unset, which also avoids dividing by zero.
    if (stats.kills > 0)
        stats.headshot_kill_rate =
            round_to_decimals(static_cast<double>(*stats.headshot_kills) / stats.kills, 3);
    return stats;
}

} // namespace quorvine::analysis
