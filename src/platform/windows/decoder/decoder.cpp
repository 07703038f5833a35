#include "base/numbers.hpp"
#include "platform/windows/decoder/output_format.hpp"

#include <mfidl.h>
#include <mfreadwrite.h>

namespace quorvine::platform {

namespace {

constexpr double ticks_per_second = 1e7;
constexpr double same_time_sec = 0.004;
constexpr DWORD video_stream = MF_SOURCE_READER_FIRST_VIDEO_STREAM;

class SourceReaderDecoder final : public VideoDecoder {
public:
    Result<void> start(const Path& path, const DecoderOptions& options) {
        time_offset_sec_ = options.time_offset_sec;
        expected_first_sec_ = options.first_picture_sec;
        TRY(check_hresult(media_foundation_.result()));
        TRY(open_reader(path));
        TRY(request_nv12(options));
        return refresh_format();
    }

    std::optional<double> duration_sec() const override {
        PROPVARIANT value{};
        const HRESULT read =
            reader_->GetPresentationAttribute(MF_SOURCE_READER_MEDIASOURCE, MF_PD_DURATION, &value);
        const std::uint64_t ticks = SUCCEEDED(read) && value.vt == VT_UI8 ? value.uhVal.QuadPart : 0;
        ::PropVariantClear(&value);
        return ticks == 0 ? std::nullopt : std::optional(static_cast<double>(ticks) / ticks_per_second);
    }

    Result<Step> decode() override {
        DWORD flags = 0;
        LONGLONG timestamp = 0;
        TRY(check_hresult(reader_->ReadSample(video_stream, 0, nullptr, &flags, &timestamp, sample_.put())));
        if (flags & MF_SOURCE_READERF_ERROR)
            return fail(std::string(stream_failure_message));
        if (flags & MF_SOURCE_READERF_CURRENTMEDIATYPECHANGED)
            TRY(refresh_format());
        Step step{.end_of_stream = (flags & MF_SOURCE_READERF_ENDOFSTREAM) != 0};
        if (sample_)
            step.t = to_file_time_line(static_cast<double>(timestamp) / ticks_per_second);
        return step;
    }

    Result<void> use_picture(const PictureUse& use) override {
        return use_sample(*sample_.get(), format_, use);
    }

    Result<void> seek(double t) override {
        while (expected_first_sec_ && !TRY(decode()).end_of_stream) {
        }
        const double position_sec = has_own_time_line_ ? 0 : t - time_offset_sec_;
        PROPVARIANT position{};
        position.vt = VT_I8;
        position.hVal.QuadPart = saturating_cast<std::int64_t>(position_sec * ticks_per_second);
        return check_hresult(reader_->SetCurrentPosition(GUID_NULL, position));
    }

private:
    /// Media sources differ in how much of an edit list they apply; the first picture tells.
    double to_file_time_line(double source_sec) {
        const auto expected = std::exchange(expected_first_sec_, std::nullopt);
        if (expected && std::abs(source_sec + time_offset_sec_ - *expected) > same_time_sec) {
            time_offset_sec_ = *expected - source_sec;
            has_own_time_line_ = true;
        }
        return source_sec + time_offset_sec_;
    }

    Result<void> open_reader(const Path& path) {
        ComPtr<IMFAttributes> attributes;
        TRY(check_hresult(::MFCreateAttributes(attributes.put(), 2)));
        TRY(check_hresult(attributes->SetUINT32(MF_SOURCE_READER_ENABLE_ADVANCED_VIDEO_PROCESSING, TRUE)));
        TRY(check_hresult(attributes->SetUINT32(MF_READWRITE_ENABLE_HARDWARE_TRANSFORMS, TRUE)));
        TRY(check_hresult(
            ::MFCreateSourceReaderFromURL(long_path(path).c_str(), attributes.get(), reader_.put())));
        TRY(check_hresult(reader_->SetStreamSelection(MF_SOURCE_READER_ALL_STREAMS, FALSE)));
        return check_hresult(reader_->SetStreamSelection(video_stream, TRUE));
    }

    /// In the size wished for where the system can scale, else in the video's own.
    Result<void> request_nv12(const DecoderOptions& options) {
        ComPtr<IMFMediaType> type;
        TRY(check_hresult(::MFCreateMediaType(type.put())));
        TRY(check_hresult(type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video)));
        TRY(check_hresult(type->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_NV12)));
        TRY(check_hresult(type->SetUINT64(MF_MT_FRAME_SIZE, UINT64{options.width} << 32 | options.height)));
        if (SUCCEEDED(reader_->SetCurrentMediaType(video_stream, nullptr, type.get())))
            return {};
        TRY(check_hresult(type->DeleteItem(MF_MT_FRAME_SIZE)));
        return check_hresult(reader_->SetCurrentMediaType(video_stream, nullptr, type.get()));
    }

    Result<void> refresh_format() {
        ComPtr<IMFMediaType> type;
        TRY(check_hresult(reader_->GetCurrentMediaType(video_stream, type.put())));
        format_ = TRY(read_output_format(*type.get()));
        return {};
    }

    MediaFoundation media_foundation_;
    ComPtr<IMFSourceReader> reader_;
    ComPtr<IMFSample> sample_;
    Nv12Picture format_;
    double time_offset_sec_ = 0;
    std::optional<double> expected_first_sec_;
    /// Such a source also has its own idea of seek positions, so only its start can be trusted.
    bool has_own_time_line_ = false;
};

} // namespace

Result<std::unique_ptr<VideoDecoder>> VideoDecoder::open(const Path& path, const DecoderOptions& options) {
    auto decoder = std::make_unique<SourceReaderDecoder>();
    TRY(decoder->start(path, options));
    return decoder;
}

} // namespace quorvine::platform
