#include "platform/linux/sound/record_stream.hpp"

namespace quorvine::platform {
namespace {

constexpr pa_usec_t packet_microseconds = 10'000;
constexpr std::uint32_t servers_choice = ~0U;

} // namespace

Result<RecordStream> RecordStream::open(PulseConnection& pulse, const std::optional<Playback>& playback,
                                        SampleFormat format) {
    std::string source = "@DEFAULT_SOURCE@";
    if (playback)
        source = TRY(pulse.monitor_of(playback->sink));
    const pa_sample_spec spec{format == SampleFormat::Float32 ? PA_SAMPLE_FLOAT32NE : PA_SAMPLE_S16NE,
                              audio_sample_rate, audio_channels};
    RecordStream record;
    record.format_ = format;
    record.stream_.reset(::pa_stream_new(pulse.context(), "Recording", &spec, nullptr));
    pa_stream* stream = record.stream_.get();
    if (!stream || (playback && ::pa_stream_set_monitor_stream(stream, playback->index) < 0))
        return pulse.last_error();

    const pa_buffer_attr buffering{
        .maxlength = servers_choice,
        .fragsize = static_cast<std::uint32_t>(::pa_usec_to_bytes(packet_microseconds, &spec))};
    if (::pa_stream_connect_record(stream, source.c_str(), &buffering, PA_STREAM_ADJUST_LATENCY) < 0)
        return pulse.last_error();
    TRY(pulse.run_until([&] { return ::pa_stream_get_state(stream) != PA_STREAM_CREATING; }));
    if (!record.is_alive())
        return pulse.last_error();
    return record;
}

void RecordStream::disconnect(pa_stream* stream) {
    ::pa_stream_disconnect(stream);
    ::pa_stream_unref(stream);
}

bool RecordStream::is_alive() const {
    return ::pa_stream_get_state(stream_.get()) == PA_STREAM_READY;
}

void RecordStream::read_into(StreamMixer& mixer) {
    std::string bytes;
    const void* piece = nullptr;
    std::size_t length = 0;
    while (::pa_stream_peek(stream_.get(), &piece, &length) == 0 && length > 0) {
        if (piece)
            bytes.append(static_cast<const char*>(piece), length);
        else
            bytes.append(length, '\0');
        ::pa_stream_drop(stream_.get());
    }
    if (bytes.empty())
        return;
    const std::int64_t position =
        clock_.place(bytes.size() / bytes_per_frame(format_), audio_frames_in(qpc_now()));
    mixer.add(position, to_samples(bytes, format_));
}

} // namespace quorvine::platform
