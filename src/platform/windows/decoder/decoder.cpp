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
    SourceReaderDecoder(const Path& path, const DecoderOptions& options)
        : path_(long_path(path)), options_(options) {}

    Result<void> start() {
        TRY(check_hresult(media_foundation_.result()));
        TRY(open_reader());
        TRY(request_nv12());
        offset_sec_.reset();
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
        for (bool ended = false; !offset_sec_ && !ended;)
            ended = TRY(decode()).end_of_stream;
        // A source with a time line of its own also has its own idea of positions: only its start is sure.
        if (offset_sec_ != options_.time_offset_sec)
            return start();
        PROPVARIANT position{};
        position.vt = VT_I8;
        position.hVal.QuadPart = saturating_cast<std::int64_t>((t - *offset_sec_) * ticks_per_second);
        return check_hresult(reader_->SetCurrentPosition(GUID_NULL, position));
    }

private:
    /// Media sources differ in how much of an edit list they apply; the first picture tells.
    double to_file_time_line(double source_sec) {
        if (!offset_sec_) {
            const double usual = options_.time_offset_sec;
            const double found =
                options_.first_picture_sec ? *options_.first_picture_sec - source_sec : usual;
            offset_sec_ = std::abs(found - usual) <= same_time_sec ? usual : found;
        }
        return source_sec + *offset_sec_;
    }

    Result<void> open_reader() {
        ComPtr<IMFAttributes> attributes;
        TRY(check_hresult(::MFCreateAttributes(attributes.put(), 2)));
        TRY(check_hresult(attributes->SetUINT32(MF_SOURCE_READER_ENABLE_ADVANCED_VIDEO_PROCESSING, TRUE)));
        TRY(check_hresult(attributes->SetUINT32(MF_READWRITE_ENABLE_HARDWARE_TRANSFORMS, TRUE)));
        ComPtr<IMFSourceReader> opened;
        TRY(check_hresult(::MFCreateSourceReaderFromURL(path_.c_str(), attributes.get(), opened.put())));
        reader_ = opened;
        TRY(check_hresult(reader_->SetStreamSelection(MF_SOURCE_READER_ALL_STREAMS, FALSE)));
        return check_hresult(reader_->SetStreamSelection(video_stream, TRUE));
    }

    /// In the size wished for where the system can scale, else in the video's own.
    Result<void> request_nv12() {
        ComPtr<IMFMediaType> type;
        TRY(check_hresult(::MFCreateMediaType(type.put())));
        TRY(check_hresult(type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video)));
        TRY(check_hresult(type->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_NV12)));
        TRY(check_hresult(type->SetUINT64(MF_MT_FRAME_SIZE, UINT64{options_.width} << 32 | options_.height)));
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

    std::wstring path_;
    DecoderOptions options_;
    MediaFoundation media_foundation_;
    ComPtr<IMFSourceReader> reader_;
    ComPtr<IMFSample> sample_;
    Nv12Picture format_;
    /// The file's time minus the source's, known from the first picture on.
    std::optional<double> offset_sec_;
};

} // namespace

Result<std::unique_ptr<VideoDecoder>> VideoDecoder::open(const Path& path, const DecoderOptions& options) {
    auto decoder = std::make_unique<SourceReaderDecoder>(path, options);
    TRY(decoder->start());
    return decoder;
}

} // namespace quorvine::platform
