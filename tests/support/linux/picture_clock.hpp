#pragma once

#include "base/path.hpp"

#include <vector>

namespace quorvine::test {

struct ClockedPicture {
    /// Where the frame is shown, in seconds of the video.
    double time = 0;
    /// The stand-in game's clock (`--clock on`) in the picture.
    double clock = 0;
};

/// Every frame of a recording of the stand-in game's clock, in order.
std::vector<ClockedPicture> read_picture_clock(const Path& file);

/// How far the clock moves between the frames nearest two moments of the video, over the video's time
/// between them: 1 for a picture that keeps to the clock.
double clock_over_video(const std::vector<ClockedPicture>& pictures, double from, double to);

} // namespace quorvine::test
