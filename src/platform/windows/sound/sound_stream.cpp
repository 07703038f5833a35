#include "platform/sound.hpp"
#include "platform/windows/sound/audio_client.hpp"

#include <mmreg.h>

namespace quorvine::platform {
namespace {

WAVEFORMATEXTENSIBLE wave_format(SampleFormat format) {
    const WORD block = bytes_per_frame(format);
    const WORD bits = block / audio_channels * 8;
    const WORD tag = format == SampleFormat::Float32 ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM;
    return {.Format = {.wFormatTag = WAVE_FORMAT_EXTENSIBLE,
                       .nChannels = audio_channels,
                       .nSamplesPerSec = audio_sample_rate,
                       .nAvgBytesPerSec = DWORD{audio_sample_rate} * block,
                       .nBlockAlign = block,
                       .wBitsPerSample = bits,
                       .cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX)},
            .Samples = {.wValidBitsPerSample = bits},
            .dwChannelMask = SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT,
            // Every KSDATAFORMAT_SUBTYPE of a wave format is its tag in this one pattern.
            .SubFormat = {tag, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}}};
}
static_assert(sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX) == 22);

class WasapiStream final : public SoundStream {
public:
    explicit WasapiStream(SampleFormat format) : format_(format) {}
    ~WasapiStream() override {
        if (client_)
            client_->Stop();
    }

    Result<void> start(std::optional<std::uint32_t> process) {
        client_ = TRY(process ? activate_process_loopback(*process) : activate_default_microphone());
        const DWORD flags = AUDCLNT_STREAMFLAGS_EVENTCALLBACK | AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM |
                            AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY |
                            (process ? AUDCLNT_STREAMFLAGS_LOOPBACK : 0);
        const WAVEFORMATEXTENSIBLE wave = wave_format(format_);
        TRY(check_audio_call(
            client_->Initialize(AUDCLNT_SHAREMODE_SHARED, flags, 0, 0, &wave.Format, nullptr)));
        arrived_ = Handle(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
        TRY(check_audio_call(arrived_ ? client_->SetEventHandle(arrived_.get())
                                      : HRESULT_FROM_WIN32(::GetLastError())));
        TRY(check_audio_call(client_->GetService(__uuidof(IAudioCaptureClient), capture_.put_void())));
        return check_audio_call(client_->Start());
    }

    std::vector<AudioPacket> read(std::chrono::milliseconds timeout) override {
        ::WaitForSingleObject(arrived_.get(), timeout.count());
        std::vector<AudioPacket> packets;
        while (std::optional<AudioPacket> packet = next_packet())
            packets.push_back(std::move(*packet));
        return packets;
    }

private:
    std::optional<AudioPacket> next_packet() {
        UINT32 frames = 0;
        if (FAILED(capture_->GetNextPacketSize(&frames)) || frames == 0)
            return std::nullopt;
        BYTE* bytes = nullptr;
        DWORD flags = 0;
        UINT64 qpc_position = 0;
        if (capture_->GetBuffer(&bytes, &frames, &flags, nullptr, &qpc_position) != S_OK)
            return std::nullopt;
        AudioPacket packet{.qpc_time = QpcTime(qpc_position)};
        if (flags & AUDCLNT_BUFFERFLAGS_SILENT)
            packet.samples.resize(std::size_t{frames} * audio_channels);
        else
            packet.samples = to_samples(
                {reinterpret_cast<const char*>(bytes), frames * bytes_per_frame(format_)}, format_);
        capture_->ReleaseBuffer(frames);
        return packet;
    }

    ComApartment apartment_;
    SampleFormat format_;
    Handle arrived_;
    ComPtr<IAudioClient> client_;
    ComPtr<IAudioCaptureClient> capture_;
};

} // namespace

Result<std::unique_ptr<SoundStream>> open_sound_stream(std::optional<std::uint32_t> process,
                                                       SampleFormat format) {
    auto stream = std::make_unique<WasapiStream>(format);
    TRY(stream->start(process));
    return stream;
}

} // namespace quorvine::platform
