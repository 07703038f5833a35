#pragma once

#include <cstdint>
#include <vector>

namespace quorvine::analysis {

// Every reader works in these pixels, whatever the size of the recording.
inline constexpr std::size_t frame_width = 1280;
inline constexpr std::size_t frame_height = 720;

struct VideoFrame {
    /// Seconds, in the file's own time line.
    double t = 0;
    /// Rows from top to bottom without gaps; alpha is always 255.
    std::vector<std::uint8_t> bgra = std::vector<std::uint8_t>(frame_width * frame_height * 4);

    const std::uint8_t* pixel(std::size_t x, std::size_t y) const { return &bgra[(y * frame_width + x) * 4]; }
};

} // namespace quorvine::analysis
