/*
 * Opens a Media Foundation sink writer for one video stream and a number of audio tracks, and
 * wraps it as an Encoder. open_encoder creates the writer over our own byte stream, adds the
 * streams, sets up the video encoder and begins writing, in that order. After that, pictures
 * travel as wrapped textures and sound as copied memory, and both end in write_sample, which
 * stamps the time and duration. The stream indices collected while opening are what later route
 * each sample.
 */
#include "platform/audio_format.hpp"
#include "platform/windows/encoder/media_types.hpp"
#include "platform/windows/encoder/sink_writer.hpp"
#include "platform/windows/encoder/surface_hold.hpp"
#include "platform/windows/encoder/video_stream.hpp"

#include <codecapi.h>
#include <d3d11.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <strmif.h>

#include <cstring>

// icodecapi.h has this line, but cannot be included beside strmif.h, which mfidl.h brings in.
__CRT_UUID_DECL(ICodecAPI, 0x901db4c7, 0x31ce, 0x41a2, 0x85, 0xdc, 0x8f, 0xa0, 0xbf, 0x41, 0xb8, 0xda)

namespace quorvine::platform {
namespace {

// The reset token ties the manager to its creator: ResetDevice accepts the device only with the
// token that the creation returned.
Result<ComPtr<IMFDXGIDeviceManager>> create_device_manager(ID3D11Device* device) {
    UINT reset_token = 0;
    ComPtr<IMFDXGIDeviceManager> manager;
    TRY(check_hresult(::MFCreateDXGIDeviceManager(&reset_token, manager.put()))
            .context("DXGI デバイスマネージャーの作成: "));
    TRY(check_hresult(manager->ResetDevice(device, reset_token))
            .context("DXGI デバイスマネージャーの設定: "));
    return manager;
}

Result<void> set_writer_attributes(IMFAttributes* attributes, IMFDXGIDeviceManager* manager,
                                   bool fragmented) {
    TRY(check_hresult(attributes->SetUINT32(MF_READWRITE_ENABLE_HARDWARE_TRANSFORMS, TRUE)));
    TRY(check_hresult(attributes->SetUnknown(MF_SINK_WRITER_D3D_MANAGER, manager)));
    return check_hresult(
        attributes->SetGUID(MF_TRANSCODE_CONTAINERTYPE,
                            fragmented ? MFTranscodeContainerType_FMPEG4 : MFTranscodeContainerType_MPEG4));
}

// Opening the stream can create or empty the output file, so it follows the device manager and the
// attributes: if either of those fails, the file is still untouched.
Result<ComPtr<IMFSinkWriter>> create_sink_writer(ID3D11Device* device, const EncoderSettings& settings) {
    const ComPtr<IMFDXGIDeviceManager> manager = TRY(create_device_manager(device));
    ComPtr<IMFAttributes> attributes;
    // The 4 is an initial capacity, not a limit on how many attributes can be set.
    TRY(check_hresult(::MFCreateAttributes(attributes.put(), 4)).context("属性の作成: "));
    TRY(set_writer_attributes(attributes.get(), manager.get(), settings.fragmented_mp4)
            .context("属性の設定: "));
    // The sink writer writes through a stream of ours and never opens the file, which it would open
    // sharing nothing; with a stream given, it takes only the extension from the name.
    const ComPtr<IMFByteStream> file =
        TRY(open_video_stream(settings.output_path, settings.output_made).context(encoder_stage::open_file));
    const std::wstring path = long_path(settings.output_path);
    ComPtr<IMFSinkWriter> writer;
    TRY(check_hresult(::MFCreateSinkWriterFromURL(path.c_str(), file.get(), attributes.get(), writer.put()))
            .context(encoder_stage::open_file));
    return writer;
}

// No pixels are copied: the buffer refers to subresource 0 of the texture, so the texture must not
// be drawn on while the buffer is in use. The caller sees to that with hold_surface.
Result<ComPtr<IMFMediaBuffer>> wrap_texture(ID3D11Texture2D* texture) {
    ComPtr<IMFMediaBuffer> buffer;
    TRY(check_hresult_in_words(
        ::MFCreateDXGISurfaceBuffer(__uuidof(ID3D11Texture2D), texture, 0, FALSE, buffer.put())));
    const auto picture = TRY(buffer.as<IMF2DBuffer>(check_hresult_in_words));
    DWORD length = 0;
    // A new surface buffer reports a current length of zero, so the length has to be set by hand.
    // For NV12 at 1920 by 1080 it is 1920 * 1080 * 3 / 2 = 3,110,400 bytes.
    TRY(check_hresult_in_words(picture->GetContiguousLength(&length)));
    TRY(check_hresult_in_words(buffer->SetCurrentLength(length)));
    return buffer;
}

// The samples are copied into memory that the buffer owns, so the caller may reuse the span as
// soon as this returns.
Result<ComPtr<IMFMediaBuffer>> copy_to_buffer(std::span<const std::int16_t> samples) {
    ComPtr<IMFMediaBuffer> buffer;
    TRY(check_hresult_in_words(::MFCreateMemoryBuffer(samples.size_bytes(), buffer.put())));
    BYTE* bytes = nullptr;
    TRY(check_hresult_in_words(buffer->Lock(&bytes, nullptr, nullptr)));
    std::memcpy(bytes, samples.data(), samples.size_bytes());
    TRY(check_hresult_in_words(buffer->Unlock()));
    // Locking and filling a memory buffer does not change its current length, which starts at
    // zero; without this call the sample would count as empty.
    TRY(check_hresult_in_words(buffer->SetCurrentLength(samples.size_bytes())));
    return buffer;
}

// This is best effort: an encoder without ICodecAPI is left alone, and a refused value is ignored,
// so the encoder then keeps its own interval.
void set_keyframe_interval(const ComPtr<IMFTransform>& encoder, std::uint32_t gop_frames) {
    constexpr GUID gop_size = {STATIC_CODECAPI_AVEncMPVGOPSize};
    VARIANT value{};
    value.vt = VT_UI4;
    value.ulVal = gop_frames;
    if (const auto codec = encoder.as<ICodecAPI>())
        (*codec)->SetValue(&gop_size, &value);
}

// Both types arrive as results, so a failure to build either one returns from here and gets the
// same context from the caller as a failure of the writer.
Result<DWORD> add_stream(IMFSinkWriter* writer, Result<ComPtr<IMFMediaType>> output,
                         Result<ComPtr<IMFMediaType>> input) {
    const ComPtr<IMFMediaType> output_type = TRY(std::move(output));
    const ComPtr<IMFMediaType> input_type = TRY(std::move(input));
    DWORD stream = 0;
    // The output type goes first, because AddStream returns the index that SetInputMediaType
    // needs.
    TRY(check_hresult(writer->AddStream(output_type.get(), &stream)));
    TRY(check_hresult(writer->SetInputMediaType(stream, input_type.get(), nullptr)));
    return stream;
}

/// The name of the video encoder that the writer chose. An encoder that tells no name or takes no setting
/// still records.
std::optional<std::string> configure_video_encoder(const ComPtr<IMFSinkWriter>& writer, DWORD video_stream,
                                                   std::uint32_t gop_frames) {
    const auto extended = writer.as<IMFSinkWriterEx>();
    if (!extended)
        return std::nullopt;
    std::optional<std::string> name;
    GUID category{};
    ComPtr<IMFTransform> transform;
    // The writer may place converters beside the encoder in a stream, so the loop goes through the
    // transforms until the index runs past the last one. If several are video encoders, each gets
    // the interval and the last one gives the name.
    for (DWORD index = 0;
         SUCCEEDED((*extended)->GetTransformForStream(video_stream, index, &category, transform.put())) &&
         transform;
         ++index) {
        if (category != MFT_CATEGORY_VIDEO_ENCODER)
            continue;
        ComPtr<IMFAttributes> attributes;
        // The status is not checked: where no attributes come back, friendly_name_in receives null
        // and gives no name.
        transform->GetAttributes(attributes.put());
        name = friendly_name_in(attributes.get());
        set_keyframe_interval(transform, gop_frames);
    }
    return name;
}

// Holds the writer together with the stream indices it handed out, so the two must come from the
// same setup. finalize is the last call: the writer takes no samples after it.
class SinkWriter final : public Encoder {
public:
    SinkWriter(ComPtr<IMFSinkWriter> writer, SinkStreams streams, std::optional<std::string> encoder_name)
        : writer_(std::move(writer)), streams_(std::move(streams)), encoder_name_(std::move(encoder_name)) {}

    std::optional<std::string> encoder_name() const override { return encoder_name_; }

    /// A picture held over slots without a frame is told by the gap before the next sample's time, not by a
    /// longer duration of its own: the writer has it before the next frame is known, and holding each frame
    /// back until then would keep its surface from the converter one frame longer. The file's sample
    /// lasts until the next one's time, as it does for any stream whose rate varies.
    Result<void> write_video_frame(VideoSurface surface, std::chrono::nanoseconds time) override {
        const ComPtr<IMFMediaBuffer> buffer =
            TRY(wrap_texture(static_cast<ID3D11Texture2D*>(surface.native)));
        // The hold is tied to the buffer before the sample is queued, because the writer may still
        // read the texture after WriteSample returns. If this fails, the picture is not written.
        TRY(hold_surface(buffer, std::move(surface.hold)));
        return write_sample(streams_.video, buffer.get(), std::chrono::round<QpcTime>(time),
                            streams_.frame_duration);
    }

    Result<void> write_audio_samples(std::size_t track, std::int64_t first_frame,
                                     std::span<const std::int16_t> samples) override {
        // An empty span succeeds without a sample.
        if (samples.empty())
            return {};
        const ComPtr<IMFMediaBuffer> buffer = TRY(copy_to_buffer(samples));
        // The time comes from first_frame alone, so a jump between two calls leaves a gap in the
        // track. The span counts single values, not frames: with two channels, 960 values last 480
        // frames. A track outside the opened ones makes at() throw.
        return write_sample(streams_.audio.at(track), buffer.get(), duration_of_audio(first_frame),
                            duration_of_audio(std::ssize(samples) / audio_channels));
    }

    Result<void> finalize() override { return check_hresult_in_words(writer_->Finalize()); }

private:
    // The counts go unconverted to the sample, which reads them in units of 100 nanoseconds, so
    // QpcTime has to keep that unit.
    Result<void> write_sample(DWORD stream, IMFMediaBuffer* buffer, QpcTime time, QpcTime duration) {
        ComPtr<IMFSample> sample;
        TRY(check_hresult_in_words(::MFCreateSample(sample.put())));
        TRY(check_hresult_in_words(sample->AddBuffer(buffer)));
        TRY(check_hresult_in_words(sample->SetSampleTime(time.count())));
        TRY(check_hresult_in_words(sample->SetSampleDuration(duration.count())));
        return check_hresult_in_words(writer_->WriteSample(stream, sample.get()));
    }

    ComPtr<IMFSinkWriter> writer_;
    SinkStreams streams_;
    std::optional<std::string> encoder_name_;
};

} // namespace

std::unique_ptr<Encoder> sink_writer_encoder(ComPtr<IMFSinkWriter> writer, SinkStreams streams,
                                             std::optional<std::string> encoder_name) {
    return std::make_unique<SinkWriter>(std::move(writer), std::move(streams), std::move(encoder_name));
}

Result<std::unique_ptr<Encoder>> open_encoder(const CaptureDevice& device, const EncoderSettings& settings) {
    const ComPtr<IMFSinkWriter> writer =
        TRY(create_sink_writer(static_cast<ID3D11Device*>(device.native()), settings));
    // The video stream is added first, then the audio tracks in order. A rate of 0 is treated as 1
    // to avoid dividing by zero; at 60 frames per second the duration is 10,000,000 / 60, cut to
    // 166,666 units of 100 nanoseconds.
    SinkStreams streams{
        .video = TRY(add_stream(writer.get(), video_output_type(settings), video_input_type(settings.video))
                         .context(encoder_stage::video_format)),
        .audio = std::vector<DWORD>(settings.audio_tracks),
        .frame_duration = QpcTime(std::chrono::seconds(1)) / std::max(settings.video.fps, 1U)};
    // Each entry starts as a zero placeholder and is overwritten with its real stream index; with
    // no audio tracks the loop does nothing.
    for (DWORD& stream : streams.audio)
        stream = TRY(add_stream(writer.get(), audio_output_type(), audio_input_type())
                         .context(encoder_stage::audio_format));
    // The writer has its transforms only once the input type is set, and the interval should reach
    // the encoder before writing begins, so this call belongs between the two.
    std::optional<std::string> encoder_name =
        configure_video_encoder(writer, streams.video, settings.gop_frames);
    TRY(check_hresult(writer->BeginWriting()).context(encoder_stage::begin_writing));
    return sink_writer_encoder(writer, std::move(streams), std::move(encoder_name));
}

} // namespace quorvine::platform
