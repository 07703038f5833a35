#include "platform/linux/sound/stream_mixer.hpp"

#include "base/numbers.hpp"

#include <algorithm>

namespace quorvine::platform {

void StreamMixer::add(std::int64_t position, std::span<const std::int16_t> samples) {
    const bool follows_long_silence = position > start_ + audio_sample_rate;
    if (sums_.empty() && follows_long_silence)
        start_ = position;
    const std::int64_t offset = (position - start_) * audio_channels;
    const std::int64_t count = std::ssize(samples);
    sums_.resize(std::max(std::ssize(sums_), offset + count));
    for (std::int64_t i = std::max<std::int64_t>(-offset, 0); i < count; ++i)
        sums_[offset + i] += samples[i];
}

std::vector<AudioPacket> StreamMixer::take_until(std::int64_t position) {
    const std::int64_t frames = std::min(position - start_, std::ssize(sums_) / audio_channels);
    if (frames <= 0)
        return {};
    AudioPacket packet{std::vector<std::int16_t>(frames * audio_channels), duration_of_audio(start_)};
    const auto taken = sums_.begin() + std::ssize(packet.samples);
    std::transform(sums_.begin(), taken, packet.samples.begin(),
                   [](std::int32_t sum) { return saturating_cast<std::int16_t>(sum); });
    sums_.erase(sums_.begin(), taken);
    start_ += frames;
    return {std::move(packet)};
}

} // namespace quorvine::platform
