#pragma once

#include "analysis/frame.hpp"
#include "records/kills.hpp"

#include <span>

namespace quorvine::analysis {

/// An entry of the kill feed in which the recording player takes part.
struct KillfeedMark {
    /// The frame row at which its banner begins.
    std::size_t top = 0;
    bool victim_side = false;
    bool headshot = false;

    bool operator==(const KillfeedMark&) const = default;
};

/// From top to bottom.
std::vector<KillfeedMark> scan_killfeed_frame(const VideoFrame& frame);

/// Counts every entry, whoever takes part.
std::size_t count_killfeed_banners(const VideoFrame& frame);

inline constexpr double killfeed_sampling_step_sec = 0.25;

/// What the kill feed showed in one frame.
struct KillfeedSample {
    double t = 0;
    std::vector<KillfeedMark> marks;
    std::size_t banners = 0;
};

/// The kills and deaths, sorted by time, from samples in time order.
std::vector<records::Event> killfeed_events(std::span<const KillfeedSample> samples);

} // namespace quorvine::analysis
