#pragma once

#include "platform/performance_counter.hpp"

namespace quorvine::platform {

// All recorded sound is interleaved 16-bit stereo. A frame is one sample of each channel.
inline constexpr int audio_sample_rate = 48000;
inline constexpr int audio_channels = 2;

/// Rounded down, also for a negative span.
constexpr std::int64_t audio_frames_in(QpcTime span) {
    const __int128 scaled = __int128{span.count()} * audio_sample_rate;
    return static_cast<std::int64_t>(scaled / QpcTime::period::den - (scaled % QpcTime::period::den < 0));
}

/// Rounded toward zero.
constexpr QpcTime duration_of_audio(std::int64_t frames) {
    return QpcTime(static_cast<std::int64_t>(__int128{frames} * QpcTime::period::den / audio_sample_rate));
}

} // namespace quorvine::platform
