#pragma once

#include "platform/linux/sound/arrival_clock.hpp"
#include "platform/linux/sound/pulse_connection.hpp"
#include "platform/linux/sound/stream_mixer.hpp"

namespace quorvine::platform {

/// One stream of sound from the server.
class RecordStream {
public:
    /// Without a playback, the default microphone.
    static Result<RecordStream> open(PulseConnection& pulse, const std::optional<Playback>& playback,
                                     SampleFormat format);

    /// The server ends a stream when its playback ends or moves to another device.
    bool is_alive() const;
    /// The position that the stream has reached, once it has delivered anything.
    std::optional<std::int64_t> position() const { return clock_.next(); }

    void read_into(StreamMixer& mixer);

private:
    static void disconnect(pa_stream* stream);

    Owned<pa_stream, disconnect> stream_;
    SampleFormat format_ = SampleFormat::Integer16;
    ArrivalClock clock_;
};

} // namespace quorvine::platform
