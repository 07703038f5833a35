/*
 * Merges an account's recordings, match data and stored matches into one snapshot. Match data
 * comes first and claims the recordings that share its match id, then each unclaimed recording
 * gets an entry of its own. Stored rows follow, seasons are assigned over the full list, and
 * sorting comes last. The helpers hand around pointers and string views into the list of recording
 * views, so that list must stay alive and unresized until the summaries are added.
 */
#include "dashboard/dashboard.hpp"

#include "base/date_time.hpp"
#include "dashboard/attach_recording.hpp"
#include "dashboard/detail_entry.hpp"
#include "dashboard/highlights.hpp"
#include "dashboard/medal_clips.hpp"
#include "dashboard/recording_summary.hpp"
#include "dashboard/seasons.hpp"
#include "dashboard/stored_rows.hpp"
#include "game/names.hpp"

#include <algorithm>
#include <unordered_set>

namespace quorvine::dashboard {

namespace {

using Views = std::vector<const RecordingView*>;
using RecordingIds = std::unordered_set<std::string_view>;

template <class T>
void append(std::vector<T>& all, std::vector<T> more) {
    std::ranges::move(more, std::back_inserter(all));
}

// Recordings without a match id are left out. A group comes into being only when a view is put in
// it, so none is empty, which best_recording relies on.
std::unordered_map<std::string_view, Views> group_by_match(const std::vector<RecordingView>& views) {
    std::unordered_map<std::string_view, Views> groups;
    for (const RecordingView& view : views)
        if (view.record->match_id)
            groups[*view.record->match_id].push_back(&view);
    return groups;
}

// Compares playable first, then a known api_offset, then duration, where a missing one counts as
// 0. A playable recording of 60 seconds without an offset thus beats an unplayable one of 2000
// seconds with one. On a full tie the earlier in the list wins.
const RecordingView& best_recording(const Views& views) {
    return **std::ranges::max_element(views, {}, [](const RecordingView* view) {
        return std::tuple(view->playable, view->record->api_offset.has_value(),
                          view->record->duration_sec.value_or(0));
    });
}

void recordings_and_highlights(const MediaContext& media, MatchEntry& entry, const RecordingView& view,
                               const MatchSideData& side, std::vector<ClipEntry>& clips) {
    attach_recording(entry, view);
    append(clips, highlight_scenes(media, entry, view, side));
    append(clips, medal_clips(media, entry, view, side, view));
    if (auto killreel = killreel_entry(media, entry, view))
        clips.push_back(std::move(*killreel));
}

/// Gives the recordings that these entries stand for.
RecordingIds add_detail_entries(DashboardSnapshot& snapshot, const DashboardInput& input,
                                const std::vector<RecordingView>& views, const MediaContext& media) {
    const auto views_by_match = group_by_match(views);
    RecordingIds used;
    for (const records::MatchData& match : input.match_data) {
        const records::PlayerData* me =
            input.puuid.empty() ? nullptr : records::find_player(match, input.puuid);
        // The recordings of a match skipped here stay out of `used`, so add_summaries still shows
        // them.
        if (!me || !match.game_start)
            continue;
        auto [entry, side] = build_match_detail(match, *me, format_utc_timestamp(*match.game_start));
        if (const auto found = views_by_match.find(match.match_id); found != views_by_match.end()) {
            const RecordingView& chosen = best_recording(found->second);
            recordings_and_highlights(media, entry, chosen, side, snapshot.clips);
            for (const RecordingView* view : found->second) {
                // The recordings that were not chosen count as used too, or add_summaries would
                // give them entries of their own.
                used.insert(view->recording_id);
                if (view != &chosen)
                    append(snapshot.clips, medal_clips(media, entry, *view, side, chosen));
            }
        }
        snapshot.matches.push_back(std::move(entry));
    }
    return used;
}

void add_summaries(DashboardSnapshot& snapshot, const std::vector<RecordingView>& views,
                   const RecordingIds& used, const MediaContext& media) {
    // The side data is empty here, so there are no own kills to place, and the highlights fall
    // back to the events and clips of the record.
    for (const RecordingView& view : views)
        if (!used.contains(view.recording_id))
            recordings_and_highlights(media, snapshot.matches.emplace_back(recording_summary(view)), view, {},
                                      snapshot.clips);
}

/// Entries are large, so each is moved once. Those without a date come last.
std::vector<MatchEntry> newest_first(std::vector<MatchEntry> entries) {
    using Dated = std::pair<std::optional<DateTime>, MatchEntry*>;
    std::vector<Dated> order;
    order.reserve(entries.size());
    for (MatchEntry& entry : entries)
        order.emplace_back(parse_utc_timestamp(entry.full_date), &entry);
    // An empty optional compares less than any date, so descending order puts undated entries at
    // the end. Equal dates keep their order.
    std::ranges::stable_sort(order, std::greater{}, &Dated::first);

    std::vector<MatchEntry> sorted;
    sorted.reserve(order.size());
    for (const Dated& dated : order)
        sorted.push_back(std::move(*dated.second));
    return sorted;
}

RankBlock rank_block(const records::RankHistory& history) {
    RankBlock block{.checked_at = history.checked_at, .tried_at = history.tried_at};
    for (const records::RankPoint& point : history.points)
        block.points.push_back({
            .match = point.match_id,
            .date = point.date,
            .rank = game::rank_tier_name(point.tier),
            .rr = point.rr,
            .change = point.change,
            .elo = point.elo,
            .season = point.season_id,
            .placement = point.placement,
            .is_protected = point.is_protected,
        });
    std::ranges::stable_sort(block.points, std::greater{}, &RankEntry::date);
    return block;
}

} // namespace

DashboardSnapshot build_dashboard(const DashboardInput& input, MediaProbe& probe) {
    const MediaContext media{input.media_folders, probe};
    const std::vector<RecordingView> views = collect_recording_views(input.recordings, media);
    DashboardSnapshot snapshot{.seasons = {input.seasons.begin(), input.seasons.end()},
                               .rank = rank_block(input.rank_history)};

    const RecordingIds used = add_detail_entries(snapshot, input, views, media);
    add_summaries(snapshot, views, used, media);
    // stored_rows returns before append touches the list, so it sees the detail entries and
    // summaries but none of its own rows.
    append(snapshot.matches, stored_rows(input, snapshot.matches));
    assign_seasons(snapshot.matches, input);
    snapshot.matches = newest_first(std::move(snapshot.matches));
    return snapshot;
}

} // namespace quorvine::dashboard
