/*
 * Turns the recordings of the save folder into match records of the library. `mode_filter_pass`
 * skips a recording whose id is unusable, whose video is missing or whose record path is already
 * taken, so existing records are not overwritten and a repeated pass adds only what is new. For
 * the rest it builds a record from the metadata, settles the filter state and writes it.
 */
#include "library/filter/import.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "core/recording_files.hpp"
#include "game/maps.hpp"
#include "library/files/guarded_files.hpp"
#include "library/filter/markers.hpp"
#include "library/filter/mode_decision.hpp"
#include "library/layout.hpp"
#include "library/matches/match_records.hpp"
#include "library/matches/mode_filter_state.hpp"

namespace quorvine::library {
namespace {

using core::RecordingMeta;
using records::MatchRecord;

std::string format_record_time(const DateTime& time) {
    // The division cuts off and does not round: 5,999,999 ns gives ".005".
    return fmt::format("{}.{:03}+00:00", format_date_and_time(time.in_utc()), time.nanoseconds / 1'000'000);
}

std::string resolve_map_path(const std::string& map) {
    // A name that the map table does not know is kept as it is.
    return map.starts_with('/') ? map : std::string(game::map_short_names(map).value_or(map));
}

void set_times(MatchRecord& record, const RecordingMeta& meta) {
    if (const std::optional<DateTime> in_game = parse_rfc3339(meta.match.ingame_at.value_or("")))
        record.extra["ingame_detected_at"] = format_record_time(*in_game);
    const std::optional<DateTime> start = parse_rfc3339(meta.started_at);
    // The stop time is counted from the start, so without a readable start neither is set.
    if (!start)
        return;
    record.record_started_at = format_record_time(*start);
    // Rounds to whole milliseconds: 12.3456 s becomes 12346 ms. A length that is not a number
    // fails the comparison below and leaves the stop time unset.
    const std::chrono::duration<double, std::milli> length(std::round(meta.duration_sec * 1000));
    // Only a damaged record claims centuries, which could not be counted in nanoseconds.
    if (std::chrono::abs(length) < std::chrono::years(200))
        record.record_stopped_at = format_record_time(
            *start + std::chrono::milliseconds(saturating_cast<std::int64_t>(length.count())));
}

// Apart from the status, a key is written only when there is something to tell, so readers must
// take a missing flag as false.
json::Object capture_facts(const RecordingMeta& meta) {
    json::Object facts{{"status", meta.status}};
    // A record without the key reads as unknown, and every reader of it takes it that way.
    if (!std::holds_alternative<core::CapturedByUnknown>(meta.captured_by))
        facts["captured_by"] = core::captured_by_to_value(meta.captured_by);
    if (meta.game_window_capture)
        facts["game_window_capture"] = true;
    if (meta.mid_match)
        facts["mid_match"] = true;
    if (meta.match.mode)
        facts["game_mode"] = meta.match.mode;
    if (!meta.tracks.empty())
        facts["audio_tracks"] = core::track_labels(meta);
    return facts;
}

/// The id becomes a file name in the library, and anybody can have edited the record that names it.
std::optional<std::string_view> recording_id_of(const RecordingMeta& meta) {
    // "a.mp4" gives "a", while "../a.mp4" is refused for its path syntax, and so is a name without
    // the ending. The view points into `meta.file` and must not outlive it.
    const std::string_view stem = strip_suffix(meta.file, ".mp4").value_or("");
    return stem.empty() || has_path_syntax(stem) ? std::nullopt : std::optional(stem);
}

void set_filter_state(MatchRecord& record, const Library& library, const RecordingMeta& meta,
                      std::string_view id, const std::optional<DateTime>& since) {
    const std::optional<DateTime> start = core::recording_start_from_name(meta, id);
    // The record arrives as "pending". It loses the state when the filter has no starting time,
    // when the recording's own start is unknown, or when it began earlier. A start equal to
    // `since` keeps it.
    if (!since || !start || *start < *since) {
        record.extra.erase(mode_filter_key::state);
        return;
    }
    Result<std::string> recycled_queue = read_recycled_marker(library, id);
    // A marker that exists but cannot be read also counts as kept, only without a queue. Just a
    // marker that is not found leaves the record pending.
    if (recycled_queue || !recycled_queue.error().is_not_found())
        mark_mode_filter_kept(record, std::move(recycled_queue).ok());
}

} // namespace

Result<std::size_t> mode_filter_pass(const Library& library, const Path& save_dir) {
    const std::optional<DateTime> since = read_mode_filter_since(library);
    std::size_t imported = 0;
    for (const RecordingMeta& meta : core::load_recent_recordings(save_dir)) {
        const std::optional<std::string_view> id = recording_id_of(meta);
        // The id is tested first because the last condition uses it. An error from that look ends
        // the pass, but records written before it stay, and the next pass skips them.
        if (!id || !platform::is_file(save_dir / to_path(meta.file)) ||
            TRY(probe_management_dir(match_record_path(library, *id))))
            continue;
        // There is always a value here: an id exists only when `meta.file` is not empty.
        MatchRecord record = match_record_from_meta(meta, save_dir).value();
        set_filter_state(record, library, meta, *id, since);
        TRY(write_match_record(library, *id, record));
        ++imported;
    }
    return imported;
}

std::optional<MatchRecord> match_record_from_meta(const RecordingMeta& meta, const Path& save_dir) {
    if (meta.file.empty())
        return std::nullopt;
    const Path video = save_dir / to_path(meta.file);
    MatchRecord record{
        .source = "public",
        .match_id = meta.match.id,
        .recording_path = to_utf8(video),
        .duration_sec = meta.duration_sec,
        .queue_id = queue_of_game_mode(meta.match.mode.value_or("")),
        .extra = capture_facts(meta),
    };
    // The starting state, which `set_filter_state` may erase or replace.
    record.extra[mode_filter_key::state] = "pending";
    set_times(record, meta);
    // A video that cannot be looked at leaves the size unset and does not stop the record from
    // being made.
    if (const Result<platform::FileInfo> info = platform::file_info(video))
        record.size_bytes = info->size;
    if (meta.match.map)
        record.match_map = resolve_map_path(*meta.match.map);
    return record;
}

} // namespace quorvine::library
