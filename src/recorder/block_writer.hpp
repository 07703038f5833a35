#pragma once

#include "platform/encoder.hpp"
#include "recorder/track_timeline.hpp"

namespace quorvine::recorder {

/// Gathers one track's sound, so that the encoder gets few large blocks.
class BlockWriter {
public:
    BlockWriter(std::size_t track, std::int64_t block_frames) : track_(track), block_frames_(block_frames) {}

    Result<void> push(platform::Encoder& encoder, const PlacedAudio& audio);
    Result<void> flush(platform::Encoder& encoder);

private:
    std::size_t track_;
    std::int64_t block_frames_;
    PlacedAudio buffer_;
};

} // namespace quorvine::recorder
