#pragma once

#include "base/channel.hpp"
#include "platform/sound.hpp"
#include "platform/thread.hpp"

#include <stop_token>

namespace quorvine::recorder {

using PacketChannel = Channel<platform::AudioPacket>;

/// A thread that moves one source's sound into a channel until the object is destroyed.
class AudioCapture {
public:
    using StreamOpener = std::function<Result<std::unique_ptr<platform::SoundStream>>()>;

    /// Returns once the thread has opened its stream or failed to.
    static Result<std::unique_ptr<AudioCapture>> start(std::string_view label, StreamOpener open_stream);

    ~AudioCapture() { stop_.request_stop(); }

    /// Outlives the capture, so that its last packets can still be taken.
    const std::shared_ptr<PacketChannel>& packets() const { return packets_; }

private:
    static constexpr std::size_t most_waiting_packets = 1024;

    AudioCapture() = default;

    void run(const StreamOpener& open_stream);

    std::shared_ptr<PacketChannel> packets_ = std::make_shared<PacketChannel>(most_waiting_packets);
    Channel<Result<void>> start_report_;
    std::stop_source stop_;
    platform::Thread thread_;
};

} // namespace quorvine::recorder
