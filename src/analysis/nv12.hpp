#pragma once

#include "analysis/frame.hpp"
#include "platform/decoder.hpp"

namespace quorvine::analysis {

/// Fixed point: 8192 is 1.0, except that `y_offset` counts eighths of a luma step.
struct YuvCoefficients {
    std::int16_t y_scale, y_offset, r_v, b_u, g_u, g_v;

    bool operator==(const YuvCoefficients&) const = default;
};

YuvCoefficients yuv_coefficients(platform::YuvMatrix matrix, bool full_range);

/// Replaces the frame's pixels with the picture, resampled when it has another size.
Result<void> nv12_to_bgra(const platform::Nv12Picture& picture, VideoFrame& frame);

} // namespace quorvine::analysis
