#pragma once

#include "dashboard/recording_view.hpp"

// Addresses on the local server. All times are seconds of the recording.
namespace quorvine::dashboard {

/// How much of a scene is shown before its first kill and after its last.
inline constexpr double lead_in_sec = 5;
inline constexpr double lead_out_sec = 3;

/// "/{route}/{id}".
std::string media_link(std::string_view route, const RecordingView& view);
/// "/{route}/{id}/{number}".
std::string media_link(std::string_view route, const RecordingView& view, std::int64_t number);

// These open the recording in the dashboard, and give nothing for one that cannot be played.
std::optional<std::string> recording_link(const RecordingView& view);
std::optional<std::string> recording_link(const RecordingView& view, double at);
/// Also nothing when the stretch lies outside the match.
std::optional<std::string> recording_source_link(const RecordingView& view, double from, double to);
std::optional<std::string> match_moment_link(const RecordingView& view, std::int64_t time_in_match_ms);

} // namespace quorvine::dashboard
