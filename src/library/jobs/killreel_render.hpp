#pragma once

#include "library/jobs/ffmpeg.hpp"
#include "library/jobs/killreel_segment.hpp"

#include <span>

namespace quorvine::library {

/// Joins the segments into `output`, which is replaced only by a complete video. However it ends,
/// its work files are gone afterwards.
Result<FfmpegEnding> ffmpeg_render_killreel(const Path& ffmpeg, std::span<const KillreelSegment> segments,
                                            const Path& output, const std::function<void(double)>& progress,
                                            const CancelCheck& stop);

} // namespace quorvine::library
