/*
 * Puts the packets of several sources on timelines counted in frames from `qpc0_`, and writes them
 * both as separate tracks and as one summed mix. Pumping and finishing share one path: take the
 * waiting packets, pad with silence, release what the video already covers, then mix as far as the
 * shortest track reaches. Released samples go to the track's writer and also to its mix queue,
 * whose front belongs to `mix_position_`.
 */
#include "recorder/audio_tracks.hpp"

#include "base/numbers.hpp"

#include <algorithm>

namespace quorvine::recorder {
namespace {

using platform::audio_sample_rate;

// Half a second. Padding ends a quarter of a second before now, so a silent track must fall behind
// by another quarter before it is padded again.
constexpr std::int64_t longest_lag = audio_sample_rate / 2;
/// Padding stops this far before now, to leave room for packets that are still on their way.
constexpr std::int64_t lag_after_padding = audio_sample_rate / 4;
constexpr std::int64_t no_end = std::numeric_limits<std::int64_t>::max();

// At least one frame, even for 0 ms. At 48000 frames a second, 100 ms would give 4800.
std::int64_t block_frames(std::uint32_t audio_buffer_ms) {
    return std::max<std::int64_t>(std::int64_t{audio_buffer_ms} * audio_sample_rate / 1000, 1);
}

} // namespace

AudioTracks::AudioTracks(platform::Encoder& encoder,
                         const std::vector<std::shared_ptr<PacketChannel>>& sources,
                         std::uint32_t audio_buffer_ms, platform::QpcTime qpc0)
    : encoder_(encoder), qpc0_(qpc0), mix_(0, block_frames(audio_buffer_ms)) {
    // The size before the insertion gives the number: the first source gets encoder track 1, since
    // 0 is the mix.
    for (const std::shared_ptr<PacketChannel>& packets : sources)
        tracks_.push_back({packets, BlockWriter(tracks_.size() + 1, block_frames(audio_buffer_ms))});
}

Result<void> AudioTracks::pump_audio(platform::QpcTime now, std::int64_t video_end) {
    const std::int64_t position = platform::audio_frames_in(now - qpc0_);
    // At 48000 frames a second, with `position` 100000 and the shortest track at 70000, the lag of
    // 30000 exceeds 24000, so tracks are padded to 88000.
    const bool resync = position - shortest_track() > longest_lag;
    return advance(resync ? position - lag_after_padding : 0, video_end);
}

Result<void> AudioTracks::finish(std::int64_t end) {
    TRY(advance(end, end));
    for (AudioTrack& track : tracks_) {
        // After `advance`, what is still ahead lies beyond `end`, and is dropped.
        track.ahead = {};
        TRY(track.writer.flush(encoder_));
    }
    return mix_.flush(encoder_);
}

Result<void> AudioTracks::advance(std::int64_t pad_to, std::int64_t video_end) {
    for (AudioTrack& track : tracks_) {
        if (track.packets)
            take_packets(track);
        // Comes after the waiting packets are placed, so that silence fills only what they leave
        // open.
        if (std::optional<PlacedAudio> silence = track.timeline.pad_to(pad_to))
            hold_back(track.ahead, std::move(*silence));
        TRY(release(track, video_end));
    }
    // Up to this position every track has already released its samples, so the mix misses none of
    // them.
    return mix_until(std::min(shortest_track(), video_end));
}

void AudioTracks::take_packets(AudioTrack& track) {
    while (std::optional<platform::AudioPacket> packet = track.packets->try_receive()) {
        if (std::optional<PlacedAudio> placed = track.timeline.place_packet(qpc0_, std::move(*packet)))
            hold_back(track.ahead, std::move(*placed));
    }
}

/// The timeline places each piece where the one before it ended, so what is held back stays one piece.
void AudioTracks::hold_back(PlacedAudio& ahead, PlacedAudio audio) {
    if (ahead.samples.empty())
        ahead.start = audio.start;
    ahead.samples.insert(ahead.samples.end(), audio.samples.begin(), audio.samples.end());
}

Result<void> AudioTracks::release(AudioTrack& track, std::int64_t video_end) {
    // With 480 frames held from 1000 and `video_end` 1200, 200 are released; a video that ends
    // before 1000 releases none.
    const std::int64_t frames =
        std::clamp<std::int64_t>(video_end - track.ahead.start, 0, track.ahead.frames());
    if (frames == 0)
        return {};
    const auto first = track.ahead.samples.begin();
    const auto last = first + frames * platform::audio_channels;
    const PlacedAudio released{track.ahead.start, std::vector<std::int16_t>(first, last)};
    track.ahead.samples.erase(first, last);
    track.ahead.start += frames;
    track.mix_queue.insert(track.mix_queue.end(), released.samples.begin(), released.samples.end());
    return track.writer.push(encoder_, released);
}

Result<void> AudioTracks::mix_until(std::int64_t position) {
    if (position <= mix_position_)
        return {};
    // Summed in 32 bits and narrowed at the end: 30000 + 10000 becomes 32767 instead of wrapping
    // round. Where a queue is too short, the zeros stand as silence.
    std::vector<std::int32_t> sums((position - mix_position_) * platform::audio_channels);
    for (AudioTrack& track : tracks_) {
        const auto first = track.mix_queue.begin();
        const auto last = first + std::min(std::ssize(sums), std::ssize(track.mix_queue));
        std::transform(first, last, sums.begin(), sums.begin(), std::plus<std::int32_t>());
        track.mix_queue.erase(first, last);
    }
    // The block starts at the old mix position, and the same step moves the position on.
    PlacedAudio mix{std::exchange(mix_position_, position), std::vector<std::int16_t>(sums.size())};
    std::ranges::transform(sums, mix.samples.begin(),
                           [](std::int32_t sum) { return saturating_cast<std::int16_t>(sum); });
    return mix_.push(encoder_, mix);
}

std::int64_t AudioTracks::shortest_track() const {
    std::int64_t shortest = no_end;
    for (const AudioTrack& track : tracks_)
        shortest = std::min(shortest, track.timeline.expected());
    return shortest;
}

} // namespace quorvine::recorder
