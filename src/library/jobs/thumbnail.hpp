#pragma once

#include "analysis/frame.hpp"
#include "base/cancel.hpp"
#include "base/path.hpp"
#include "records/match_record.hpp"

namespace quorvine::library {

inline constexpr std::size_t thumbnail_width = 480;
inline constexpr std::size_t thumbnail_height = 270;

/// A moment at which the match is under way, in seconds of the recording.
double thumbnail_time(const records::MatchRecord& record);

/// RGB rows. Each pixel is the mean of every source pixel that its area touches.
std::vector<std::uint8_t> reduce_to_thumbnail(const analysis::VideoFrame& frame);

/// Writes the picture shown at `t` as a JPEG file. False when there is no such frame or the read was
/// cancelled.
Result<bool> make_thumbnail(const Path& video, const Path& target, double t, const CancelCheck& cancel);

} // namespace quorvine::library
