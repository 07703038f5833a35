#pragma once

#include "recorder/audio_capture.hpp"
#include "recorder/block_writer.hpp"

#include <deque>

namespace quorvine::recorder {

/// The sound of a recording: the mix on the encoder's first track, then one track per source.
class AudioTracks {
public:
    /// There is at least one source; a null one stays silent. `qpc0` is the time of the first picture.
    AudioTracks(platform::Encoder& encoder, const std::vector<std::shared_ptr<PacketChannel>>& sources,
                std::uint32_t audio_buffer_ms, platform::QpcTime qpc0);

    /// Writes what has arrived, up to `video_end` in frames: the sound beyond is held back, since the video
    /// may yet end there. Tracks that fall far behind `now` are padded, or the mix would stall.
    Result<void> pump_audio(platform::QpcTime now, std::int64_t video_end);
    /// Brings every track and the mix to `end`, in frames, and writes all that is held back before it.
    Result<void> finish(std::int64_t end);

private:
    struct AudioTrack {
        std::shared_ptr<PacketChannel> packets;
        BlockWriter writer;
        TrackTimeline timeline;
        /// Placed, but beyond the video so far.
        PlacedAudio ahead;
        /// What the mix has not taken yet.
        std::deque<std::int16_t> mix_queue;
    };

    Result<void> advance(std::int64_t pad_to, std::int64_t video_end);
    void take_packets(AudioTrack& track);
    static void hold_back(PlacedAudio& ahead, PlacedAudio audio);
    Result<void> release(AudioTrack& track, std::int64_t video_end);
    Result<void> mix_until(std::int64_t position);
    std::int64_t shortest_track() const;

    platform::Encoder& encoder_;
    platform::QpcTime qpc0_;
    std::vector<AudioTrack> tracks_;
    BlockWriter mix_;
    std::int64_t mix_position_ = 0;
};

} // namespace quorvine::recorder
