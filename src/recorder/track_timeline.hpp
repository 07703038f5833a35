#pragma once

#include "platform/sound.hpp"

namespace quorvine::recorder {

/// Sound with its place in the recording, in frames from the start.
struct PlacedAudio {
    std::int64_t start = 0;
    std::vector<std::int16_t> samples;

    std::int64_t frames() const { return std::ssize(samples) / platform::audio_channels; }
    std::int64_t end() const { return start + frames(); }
    /// Cuts it or adds silence.
    void resize(std::int64_t frames) { samples.resize(frames * platform::audio_channels); }
};

/// Turns packets, however they arrive, into one track without gaps or overlaps.
class TrackTimeline {
public:
    /// Where the track ends so far.
    std::int64_t expected() const { return expected_; }

    /// Nothing for a packet that lies wholly before the track's end.
    std::optional<PlacedAudio> place_packet(platform::QpcTime qpc0, platform::AudioPacket packet);
    /// The silence that brings the track up to `position`, if it ends earlier.
    std::optional<PlacedAudio> pad_to(std::int64_t position);

private:
    std::int64_t expected_ = 0;
};

} // namespace quorvine::recorder
