#pragma once

#include "base/result.hpp"
#include "platform/audio_format.hpp"

#include <memory>
#include <vector>

namespace quorvine::platform {

/// What the system is asked for. Packets are 16-bit either way.
enum class SampleFormat { Integer16, Float32 };

struct AudioPacket {
    std::vector<std::int16_t> samples;
    /// When its first frame sounded.
    QpcTime qpc_time{};
};

/// A running sound capture. It is opened, read and destroyed on one thread.
class SoundStream {
public:
    virtual ~SoundStream() = default;

    /// What has arrived, after waiting for it up to `timeout`. A failing device gives nothing.
    virtual std::vector<AudioPacket> read(std::chrono::milliseconds timeout) = 0;
};

/// The sound of a process and its descendants or, without one, of the default microphone.
Result<std::unique_ptr<SoundStream>> open_sound_stream(std::optional<std::uint32_t> process,
                                                       SampleFormat format);

constexpr std::size_t bytes_per_frame(SampleFormat format) {
    return audio_channels * (format == SampleFormat::Float32 ? sizeof(float) : sizeof(std::int16_t));
}

std::vector<std::int16_t> to_samples(std::string_view bytes, SampleFormat format);

} // namespace quorvine::platform
