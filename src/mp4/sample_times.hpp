#pragma once

#include "mp4/reader.hpp"

namespace quorvine::mp4 {

/// When the frames of the first video track are shown, in the file's own time line.
struct SampleTimes {
    /// Ascending, without duplicates. Empty for a file that cannot be used.
    std::vector<double> seconds;
    /// The length of the empty edits that come before the first frame.
    double time_offset = 0;

    /// The sample time nearest to `t` when it is at most 4 ms away, else `t`.
    double snap(double t) const;
};

SampleTimes read_mp4_sample_times(const Path& path);
SampleTimes read_mp4_sample_times(Reader& reader);

} // namespace quorvine::mp4
