/*
 * Maps the recording records to JSON and back through one table per type, which the functions at
 * the end hand to the json library. The same tables serve whole records as text and a lone
 * `CapturedBy` as a JSON value.
 */
#include "core/recording_meta.hpp"

#include "json/table.hpp"

#include <cmath>

namespace quorvine::core {

namespace {

/// Written as null, a duration that is not finite would make the record unreadable.
struct FiniteOrZero : json::Codec<double> {
    // Only writing is replaced, so reading stays that of the base codec: NaN or an infinity goes
    // out as 0, while 12.5 stays 12.5.
    static void write(json::Writer& writer, double value) { writer.number(std::isfinite(value) ? value : 0); }
};

} // namespace

JSON_RECORD(MediaStamp, JSON_FIELD(created_ns), JSON_FIELD(bytes))

JSON_RECORD(MatchMeta, JSON_FIELD(id), JSON_FIELD(map), JSON_FIELD(mode), JSON_FIELD(loading_at),
            JSON_FIELD(ingame_at), JSON_FIELD(ended_at))

JSON_RECORD(TrackMeta, JSON_FIELD(label), JSON_FIELD(recorded), JSON_FIELD(error))

JSON_RECORD(CapturedByUser, JSON_FIELD(user_id))

JSON_UNION(CapturedBy, "kind", "unknown", "logged_out", "user")

JSON_RECORD(RecordingMeta, JSON_FIELD(version), JSON_FIELD(file), JSON_FIELD(status),
            JSON_FIELD(media_stamp).or_default().omit_empty(), JSON_FIELD(started_at),
            JSON_FIELD(duration_sec, FiniteOrZero), JSON_FIELD(mid_match),
            JSON_FIELD(captured_by, json::FirstIsEmpty<CapturedBy>).or_default().omit_empty(),
            JSON_FIELD(game_window_capture).or_default(), JSON_FIELD(match), JSON_FIELD(stop_reason),
            JSON_FIELD(encoder), JSON_FIELD(tracks), JSON_FIELD(frames), JSON_FIELD(late_frames),
            JSON_FIELD(error), JSON_FIELD(finalize_error))

std::vector<std::string> track_labels(const RecordingMeta& record) {
    // Keeps the order of the tracks and includes those whose `recorded` is false.
    std::vector<std::string> labels;
    labels.reserve(record.tracks.size());
    for (const TrackMeta& track : record.tracks)
        labels.push_back(track.label);
    return labels;
}

std::string recording_meta_json(const RecordingMeta& record) {
    return json::to_pretty(record);
}

// Recovery takes a failure here for a record that a cut garbled, and rebuilds it from its name or
// sets it aside, so a stricter parse would change what happens to existing files.
Result<RecordingMeta> parse_recording_meta(std::string_view bytes) {
    return json::parse<RecordingMeta>(bytes);
}

json::Value captured_by_to_value(const CapturedBy& captured_by) {
    return json::to_value(captured_by);
}

Result<CapturedBy> captured_by_from_value(const json::Value& value) {
    return json::from_value<CapturedBy>(value);
}

} // namespace quorvine::core
