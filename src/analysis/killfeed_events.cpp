#include "analysis/killfeed.hpp"
#include "base/numbers.hpp"

#include <algorithm>

namespace quorvine::analysis {

using records::Event;

namespace {

using Counts = std::vector<std::size_t>;

constexpr std::size_t headshot_samples = 5;
constexpr double min_time_between_deaths_sec = 5.0;

/// Entries that appeared together, one flag for each.
struct Rise {
    double t = 0;
    std::vector<bool> headshots;
};

std::vector<KillfeedMark> marks_on_side(const KillfeedSample& sample, bool victim_side) {
    std::vector<KillfeedMark> marks = sample.marks;
    std::erase_if(marks, [&](const KillfeedMark& mark) { return mark.victim_side != victim_side; });
    std::ranges::stable_sort(marks, {}, &KillfeedMark::top);
    return marks;
}

/// Each count replaced by the one that `pick` chooses among it and its neighbours.
Counts among_neighbours(const Counts& counts, auto pick) {
    Counts picked;
    for (std::size_t i = 0; i < counts.size(); ++i)
        picked.push_back(
            pick({counts[i == 0 ? 0 : i - 1], counts[i], counts[std::min(i + 1, counts.size() - 1)]}));
    return picked;
}

/// Fills gaps and removes flashes that last a single sample.
Counts smooth(const Counts& counts) {
    using Window = std::initializer_list<std::size_t>;
    const Counts widened = among_neighbours(counts, [](Window window) { return std::max(window); });
    Counts smoothed = among_neighbours(widened, [](Window window) { return std::min(window); });
    for (std::size_t i = 1; i + 1 < smoothed.size(); ++i)
        if (smoothed[i - 1] == 0 && smoothed[i + 1] == 0)
            smoothed[i] = 0;
    return smoothed;
}

/// New entries are the lowest ones.
void note_headshots(std::span<const KillfeedMark> marks, std::vector<bool>& headshots) {
    const auto newest = marks.last(std::min(marks.size(), headshots.size()));
    for (std::size_t k = 0; k < newest.size(); ++k)
        headshots[k] = headshots[k] || newest[k].headshot;
}

std::vector<Rise> find_rises(std::span<const KillfeedSample> samples, bool victim_side) {
    Counts counts;
    for (const KillfeedSample& sample : samples)
        counts.push_back(marks_on_side(sample, victim_side).size());
    counts = smooth(counts);

    std::vector<Rise> rises;
    for (std::size_t i = 0, before = 0; i < counts.size(); before = counts[i++]) {
        if (counts[i] <= before)
            continue;
        // The entry appeared somewhere since the previous sample, which lies further back than a sampling
        // step where the recorder held a picture while it could not keep up.
        const double since = i == 0 ? samples[i].t - killfeed_sampling_step_sec : samples[i - 1].t;
        const double t = round_to_decimals(std::max((since + samples[i].t) / 2, 0.0), 2);
        Rise& rise = rises.emplace_back(Rise{t, std::vector<bool>(counts[i] - before)});
        // The icon may be missed while the entry fades in.
        for (std::size_t j = i; j < std::min(i + headshot_samples, counts.size()) && counts[j] == counts[i];
             ++j)
            note_headshots(marks_on_side(samples[j], victim_side), rise.headshots);
    }
    return rises;
}

} // namespace

std::vector<Event> killfeed_events(std::span<const KillfeedSample> samples) {
    std::vector<Event> events;
    for (const Rise& rise : find_rises(samples, false))
        for (const bool headshot : rise.headshots)
            events.push_back({rise.t, "kill", headshot});
    std::optional<double> last_death;
    for (const Rise& rise : find_rises(samples, true))
        if (!last_death || rise.t - *last_death >= min_time_between_deaths_sec)
            events.push_back({last_death.emplace(rise.t), "death", rise.headshots.front()});
    std::ranges::stable_sort(events, {}, &Event::t);
    return events;
}

} // namespace quorvine::analysis
