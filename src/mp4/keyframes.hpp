#pragma once

#include "mp4/reader.hpp"

namespace quorvine::mp4 {

/// The decode times of a track's sync samples, shifted by its edit list.
struct VideoTiming {
    /// Evenly spaced sync samples. Kept as runs, a table costs memory by its size and not by its claims.
    struct Run {
        std::int64_t first_ticks = 0;
        std::uint32_t count = 1;
        std::uint32_t delta = 0;
    };

    /// Ascending; no run is empty.
    std::vector<Run> sync_times;
    std::uint32_t timescale = 1;

    /// The first keyframe when all come later.
    std::optional<double> keyframe_at_or_before(double seconds) const;
};

struct Mp4Timing {
    double duration_sec = 0;
    /// Of the first usable video track, or empty. Fragments are not read.
    VideoTiming video;
};

/// Nothing for a file that is damaged or has no movie header.
std::optional<Mp4Timing> read_mp4_keyframes(const Path& path);
std::optional<Mp4Timing> read_mp4_keyframes(Reader& reader);

} // namespace quorvine::mp4
