/*
 * Prepares two lookups, the time spans of the seasons and an index of the account's own stored
 * matches, then walks the entries once and writes their season in place. Both lookups hold views
 * or pointers into the input, so they must not outlive it.
 */
#include "dashboard/seasons.hpp"

#include "base/date_time.hpp"

#include <unordered_map>

namespace quorvine::dashboard {

namespace {

struct SeasonSpan {
    std::string_view id;
    DateTime start;
    DateTime end;
};

std::vector<SeasonSpan> readable_spans(std::span<const game::Season> seasons) {
    std::vector<SeasonSpan> spans;
    // A season whose start or end cannot be read is dropped, as no date could be compared with it.
    for (const game::Season& season : seasons)
        if (const auto start = parse_utc_timestamp(season.start), end = parse_utc_timestamp(season.end);
            start && end)
            spans.push_back({season.id, *start, *end});
    return spans;
}

std::optional<std::string> season_at(const std::vector<SeasonSpan>& spans, std::string_view date) {
    // The end is exclusive, so an instant on the border belongs to the season that starts there.
    // If spans overlap, the first in the list wins.
    if (const auto instant = parse_utc_timestamp(date))
        for (const SeasonSpan& span : spans)
            if (*instant < span.end && span.start <= *instant)
                return std::string(span.id);
    return std::nullopt;
}

// An empty id counts as no season.
bool names_a_season(const std::optional<std::string>& season) {
    return season && !season->empty();
}

} // namespace

void assign_seasons(std::vector<MatchEntry>& entries, const DashboardInput& input) {
    const std::vector<SeasonSpan> spans = readable_spans(input.seasons);
    std::unordered_map<std::string_view, const records::StoredMatch*> stored_by_id;
    for (const records::StoredMatch& match : input.stored_matches)
        if (input.is_own(match))
            stored_by_id[match.match_id] = &match;

    for (MatchEntry& entry : entries) {
        if (names_a_season(entry.season))
            continue;
        const auto stored = stored_by_id.find(entry.match_id());
        const bool is_stored = stored != stored_by_id.end() && names_a_season(stored->second->season_id);
        // When neither source knows a season the entry ends up with none, even if it held an empty
        // string before.
        entry.season = is_stored ? stored->second->season_id : season_at(spans, entry.full_date);
    }
}

} // namespace quorvine::dashboard
