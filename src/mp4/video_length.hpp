#pragma once

#include "mp4/reader.hpp"

namespace quorvine::mp4 {

/// What a player finds of the first video track.
struct VideoLength {
    std::int64_t frames = 0;
    /// The frames' durations, added up.
    double seconds = 0;

    bool operator==(const VideoLength&) const = default;
};

/// From the track's sample table and then from the samples of its fragments whose data is in the file, as
/// a recording whose writing was cut short leaves them. Nothing for a file that cannot be read, has no
/// movie or video track, or whose table is damaged, and for one whose fragments hold a sample of no bytes or
/// more samples than its `fragment_sample_budget`.
std::optional<VideoLength> read_video_length(const Path& path);
std::optional<VideoLength> read_video_length(Reader& reader);

} // namespace quorvine::mp4
