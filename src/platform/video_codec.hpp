#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvine::platform {

enum class VideoCodec : std::uint8_t { H264, Hevc, Av1 };

struct HardwareEncoder {
    VideoCodec codec = VideoCodec::H264;
    /// Empty when the machine has none for this codec.
    std::vector<std::string> names;
};

} // namespace quorvine::platform
