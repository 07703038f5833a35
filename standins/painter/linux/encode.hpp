#pragma once

#include "base/path.hpp"
#include "base/result.hpp"
#include "painter/script.hpp"

#include <vector>

namespace quorvine::painter {

struct VideoFormat {
    int width = 1280;
    int height = 720;
    /// The analysis looks at no more than four frames a second.
    int fps = 4;
    /// Spans of the match, in seconds, inside which no frame is written, so that the picture of the frame
    /// before each holds until the frame at its end: what a recorder that could not keep up leaves.
    std::vector<std::pair<double, double>> holds;
};

/// Writes the whole match as an H.264 MP4 without sound, with a key frame every two seconds.
Result<void> encode_match(const Script& script, const Path& file, const VideoFormat& format = {});

} // namespace quorvine::painter
