/*
 * Places each sound packet at a running end position, padding late ones with silence and cutting
 * what overlaps; both methods start at that end and move it forward.
 */
#include "recorder/track_timeline.hpp"

#include "base/numbers.hpp"

namespace quorvine::recorder {
namespace {

using platform::audio_channels;

/// 5 ms. A gap this short is the clock's jitter, and filling it would click.
constexpr std::int64_t longest_ignored_gap = 240;

} // namespace

std::optional<PlacedAudio> TrackTimeline::place_packet(platform::QpcTime qpc0, platform::AudioPacket packet) {
    PlacedAudio placed{expected_, std::move(packet.samples)};
    const platform::QpcTime since_start(saturating_sub(packet.qpc_time.count(), qpc0.count()));
    // With the track at 1000, 480 frames timed at 900 give a gap of -100: the first 100 are cut
    // and the end moves to 1380.
    const std::int64_t gap = platform::audio_frames_in(since_start) - expected_;
    if (placed.frames() == 0 || gap + placed.frames() <= 0)
        return std::nullopt;

    std::vector<std::int16_t>& samples = placed.samples;
    placed.resize(placed.frames());
    if (gap > longest_ignored_gap)
        samples.insert(samples.begin(), gap * audio_channels, 0);
    else if (gap < 0)
        samples.erase(samples.begin(), samples.begin() - gap * audio_channels);
    // A gap too short to fill is not counted here, so small ones add up against the clock until
    // they pass the limit.
    expected_ = placed.end();
    return placed;
}

std::optional<PlacedAudio> TrackTimeline::pad_to(std::int64_t position) {
    if (expected_ >= position)
        return std::nullopt;
    PlacedAudio silence{expected_};
    silence.resize(position - expected_);
    expected_ = position;
    return silence;
}

} // namespace quorvine::recorder
