#pragma once

#include "base/result.hpp"
#include "json/form.hpp"
#include "json/value.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quorvine::core {

namespace recording_status {
inline constexpr std::string_view running = "録画中";
inline constexpr std::string_view complete = "完了";
inline constexpr std::string_view failed = "失敗";
inline constexpr std::string_view empty = "空";
inline constexpr std::string_view interrupted = "中断";
} // namespace recording_status

/// Tells a finished video from another file that later took its name.
struct MediaStamp {
    /// Since 1970.
    std::uint64_t created_ns = 0;
    std::uint64_t bytes = 0;

    bool operator==(const MediaStamp&) const = default;
};
JSON_RECORD_FORM(MediaStamp);

/// A match as the game's log showed it. The times are RFC 3339 texts.
struct MatchMeta {
    std::optional<std::string> id;
    std::optional<std::string> map;
    std::optional<std::string> mode;
    std::optional<std::string> loading_at;
    std::optional<std::string> ingame_at;
    std::optional<std::string> ended_at;

    bool operator==(const MatchMeta&) const = default;
};
JSON_RECORD_FORM(MatchMeta);

struct TrackMeta {
    std::string label;
    bool recorded = false;
    std::optional<std::string> error;

    bool operator==(const TrackMeta&) const = default;
};
JSON_RECORD_FORM(TrackMeta);

struct CapturedByUnknown {
    bool operator==(const CapturedByUnknown&) const = default;
};

struct CapturedLoggedOut {
    bool operator==(const CapturedLoggedOut&) const = default;
};

struct CapturedByUser {
    std::string user_id;

    bool operator==(const CapturedByUser&) const = default;
};
JSON_RECORD_FORM(CapturedByUser);

/// Who was signed in when the recording began.
using CapturedBy = std::variant<CapturedByUnknown, CapturedLoggedOut, CapturedByUser>;
JSON_UNION_FORM(CapturedBy);

/// The record beside each video.
struct RecordingMeta {
    std::uint32_t version = 1;
    /// The final video's name without its folder, or empty when there is no video.
    std::string file;
    /// One of `recording_status` in our own records.
    std::string status;
    std::optional<MediaStamp> media_stamp;
    /// RFC 3339 with the local offset.
    std::string started_at;
    double duration_sec = 0;
    /// The match was already under way when the recording began.
    bool mid_match = false;
    CapturedBy captured_by;
    bool game_window_capture = false;
    MatchMeta match;
    std::optional<std::string> stop_reason;
    std::optional<std::string> encoder;
    std::vector<TrackMeta> tracks;
    std::int64_t frames = 0;
    std::uint64_t late_frames = 0;
    std::optional<std::string> error;
    std::optional<std::string> finalize_error;

    bool operator==(const RecordingMeta&) const = default;
};
JSON_RECORD_FORM(RecordingMeta);

std::vector<std::string> track_labels(const RecordingMeta& record);

std::string recording_meta_json(const RecordingMeta& record);

Result<RecordingMeta> parse_recording_meta(std::string_view bytes);

json::Value captured_by_to_value(const CapturedBy& captured_by);
Result<CapturedBy> captured_by_from_value(const json::Value& value);

} // namespace quorvine::core
