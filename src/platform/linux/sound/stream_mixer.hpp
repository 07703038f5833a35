#pragma once

#include "platform/sound.hpp"

#include <span>

namespace quorvine::platform {

/// Sums the streams of one program. Positions are those of `ArrivalClock`.
class StreamMixer {
public:
    /// What lies before the sound already taken is dropped.
    void add(std::int64_t position, std::span<const std::int16_t> samples);
    /// One packet, or none when there is no sound before the position.
    std::vector<AudioPacket> take_until(std::int64_t position);

private:
    std::int64_t start_ = 0;
    std::vector<std::int32_t> sums_;
};

} // namespace quorvine::platform
