/*
 * Builds the relative links to media files and to moments in a recording. Links to moments narrow
 * down step by step: match_moment_link adds the lead around a kill, recording_source_link fits the
 * span to the window, and recording_link gives nothing if the video is not playable.
 */
#include "dashboard/links.hpp"

#include "base/encoding.hpp"
#include "base/text.hpp"
#include "dashboard/match_facts.hpp"

#include <fmt/core.h>

#include <cmath>

namespace quorvine::dashboard {

std::string media_link(std::string_view route, const RecordingView& view) {
    return fmt::format("/{}/{}", route, percent_encode(view.recording_id));
}

std::string media_link(std::string_view route, const RecordingView& view, std::int64_t number) {
    return fmt::format("{}/{}", media_link(route, view), number);
}

std::optional<std::string> recording_link(const RecordingView& view) {
    if (!view.playable)
        return std::nullopt;
    // Spaces are written as + in the query, so "a b" becomes "a+b", while media_link keeps %20 in
    // its path.
    return "/recordings?match=" + replace_all(percent_encode(view.recording_id), "%20", "+");
}

std::optional<std::string> recording_link(const RecordingView& view, double at) {
    const auto link = recording_link(view);
    return link ? std::optional(fmt::format("{}&t={:.2f}", *link, at)) : std::nullopt;
}

std::optional<std::string> recording_source_link(const RecordingView& view, double from, double to) {
    // A span that only touches the edge of the window does not overlap it. One that begins before
    // the window links to the window's start.
    const bool overlaps = to > view.window_start && from < view.window_end;
    return overlaps ? recording_link(view, std::fmax(from, view.window_start)) : std::nullopt;
}

std::optional<std::string> match_moment_link(const RecordingView& view, std::int64_t time_in_match_ms) {
    if (!view.record->api_offset)
        return std::nullopt;
    const double moment = seconds_of(time_in_match_ms, *view.record->api_offset);
    if (!view.is_in_window(moment))
        return std::nullopt;
    return recording_source_link(view, std::fmax(moment - lead_in_sec, 0), moment + lead_out_sec);
}

} // namespace quorvine::dashboard
