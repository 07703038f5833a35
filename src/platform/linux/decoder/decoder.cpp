/*
 * Decodes the first video stream of a file with libav and hands out its pictures as NV12. Opening
 * sets up the demuxer, chooses the stream and opens the codec; the decoder object then owns the
 * input and the codec. The caller repeats decode, which yields a picture's time, the end, or an
 * empty step that merely fed the codec. use_picture works on the frame that the last decode left
 * behind, so it has to follow a step that carried a time.
 */
#include "platform/decoder.hpp"

#include "base/numbers.hpp"
#include "base/scope_exit.hpp"
#include "platform/linux/libav.hpp"

#include <vector>

namespace quorvine::platform {

namespace {

using AvInput = AvOwned<AVFormatContext, ::avformat_close_input>;

Result<AvInput> open_input(const Path& path) {
    // Left to guess, the library shows a text file as a video and follows playlists to other files.
    // A damaged video is tried again on every idle pass, and its failure is returned anyway.
    ::av_log_set_level(AV_LOG_QUIET);
    // The open call replaces this dictionary with the options it did not use, so it is freed by
    // reference on every way out.
    AVDictionary* options = nullptr;
    const ScopeExit free_options([&] { ::av_dict_free(&options); });
    ::av_dict_set(&options, "format_whitelist", "mov,matroska", 0);
    AVFormatContext* opened = nullptr;
    // A failed open leaves nothing to close, so ownership begins after the check.
    TRY(check_av(::avformat_open_input(&opened, ("file:" + path.native()).c_str(), nullptr, &options)));
    AvInput input(opened);
    TRY(check_av(::avformat_find_stream_info(opened, nullptr)));
    return input;
}

Result<AVStream*> select_first_video_stream(AVFormatContext& input) {
    AVStream* video = nullptr;
    for (AVStream* stream : std::span(input.streams, input.nb_streams)) {
        // The demuxer drops the packets of discarded streams, so sound and further video tracks
        // cost the decoder nothing.
        if (!video && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            video = stream;
        else
            stream->discard = AVDISCARD_ALL;
    }
    if (!video)
        TRY(check_av(AVERROR_STREAM_NOT_FOUND));
    return video;
}

Result<AvCodecContext> open_codec(const AVStream& stream) {
    const AVCodec* codec = ::avcodec_find_decoder(stream.codecpar->codec_id);
    // A null codec still gives a context; the check below reports it before the context is used.
    AvCodecContext context(::avcodec_alloc_context3(codec));
    TRY(check_av(codec ? ::avcodec_parameters_to_context(context.get(), stream.codecpar)
                       : AVERROR_DECODER_NOT_FOUND));
    context->pkt_timebase = stream.time_base;
    TRY(check_av(::avcodec_open2(context.get(), codec, nullptr)));
    return context;
}

YuvMatrix matrix_of(const AVFrame& frame) {
    switch (frame.colorspace) {
    case AVCOL_SPC_BT709:
        return YuvMatrix::Bt709;
    case AVCOL_SPC_SMPTE240M:
        return YuvMatrix::Smpte240m;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return YuvMatrix::Bt2020;
    // A stream that names no matrix, or one not listed above, is read as BT.601.
    default:
        return YuvMatrix::Bt601;
    }
}

/// The scaler would narrow the range of the formats that imply a full one.
AVPixelFormat layout_of(const AVFrame& frame) {
    switch (frame.format) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    default:
        return static_cast<AVPixelFormat>(frame.format);
    }
}

class LibavDecoder final : public VideoDecoder {
public:
    LibavDecoder(AvInput input, AVStream& stream, AvCodecContext codec)
        : input_(std::move(input)), stream_(stream), codec_(std::move(codec)) {}

    std::optional<double> duration_sec() const override {
        // An unknown duration is a large negative value, so this test covers it as well as zero.
        // The unit is a microsecond: 2500000 gives 2.5.
        if (input_->duration <= 0)
            return std::nullopt;
        return static_cast<double>(input_->duration) / AV_TIME_BASE;
    }

    Result<Step> decode() override {
        const int received = ::avcodec_receive_frame(codec_.get(), frame_.get());
        if (received >= 0) {
            decoded_any_ = true;
            // With a time base of 1/90000, a timestamp of 45000 gives 0.5 seconds.
            return Step{.t =
                            static_cast<double>(frame_->best_effort_timestamp) * ::av_q2d(stream_.time_base)};
        }
        // A stream that met damage and gave no picture does not count as ended: it falls through
        // to tolerate, which refuses AVERROR_EOF, and so fails.
        if (received == AVERROR_EOF && (decoded_any_ || !met_damage_))
            return Step{.end_of_stream = true};
        if (!(received == AVERROR(EAGAIN) ? feed_next_packet() : tolerate(received)))
            return fail(std::string(stream_failure_message));
        return Step{};
    }

    Result<void> use_picture(const PictureUse& use) override {
        const int width = frame_->width, height = frame_->height;
        // The call takes over the old scaler, and returns it if the parameters still match or
        // frees it and makes another. Hence the release before the reset.
        scaler_.reset(::sws_getCachedContext(scaler_.release(), width, height, layout_of(*frame_), width,
                                             height, AV_PIX_FMT_NV12, SWS_POINT, nullptr, nullptr, nullptr));
        if (!scaler_)
            return fail(std::string(invalid_picture_message));
        // A width of 1366 gives a stride of 1408. An odd height of 767 is rounded up to 768 rows,
        // as NV12 has one chroma row for two luma rows, and the chroma plane adds half of the luma
        // size.
        const int stride = FFALIGN(width, 64);
        const std::size_t luma_size = static_cast<std::size_t>(stride) * FFALIGN(height, 2);
        nv12_.resize(luma_size * 3 / 2 + AV_INPUT_BUFFER_PADDING_SIZE);
        std::uint8_t* const planes[4] = {nv12_.data(), nv12_.data() + luma_size};
        const int strides[4] = {stride, stride};
        TRY(check_av(::sws_scale(scaler_.get(), frame_->data, frame_->linesize, 0, height, planes, strides)));
        return use({nv12_, stride, static_cast<std::size_t>(width), static_cast<std::size_t>(height),
                    luma_size / stride, matrix_of(*frame_), frame_->color_range == AVCOL_RANGE_JPEG});
    }

    // Lands on a keyframe at or before t, so the next pictures may be earlier than t and the
    // caller has to decode on. The flush drops pictures of the old position and lets a drained
    // codec take packets again.
    Result<void> seek(double t) override {
        // The library's own arithmetic on the position must not overflow.
        const auto ticks = saturating_cast<std::int64_t>(std::min(t / ::av_q2d(stream_.time_base), 0x1p60));
        TRY(check_av(::av_seek_frame(input_.get(), stream_.index, ticks, AVSEEK_FLAG_BACKWARD)));
        ::avcodec_flush_buffers(codec_.get());
        return {};
    }

private:
    // False means a failure that cannot be tolerated. At the end of the file, or at damage that
    // stops the reading, a null packet tells the codec to drain; decode then gets the remaining
    // pictures and after them AVERROR_EOF.
    bool feed_next_packet() {
        const int read = ::av_read_frame(input_.get(), packet_.get());
        if (read < 0)
            return (read == AVERROR_EOF || tolerate(read)) &&
                   tolerate(::avcodec_send_packet(codec_.get(), nullptr));
        const ScopeExit release_packet([&] { ::av_packet_unref(packet_.get()); });
        // A packet of another stream counts as success: decode returns an empty step and the
        // caller comes again.
        return packet_->stream_index != stream_.index ||
               tolerate(::avcodec_send_packet(codec_.get(), packet_.get()));
    }

    /// A recording that a crash cut short, or that has a bad frame, is still worth reading.
    bool tolerate(int returned) {
        met_damage_ = met_damage_ || returned < 0;
        return returned >= 0 || returned == AVERROR_INVALIDDATA;
    }

    AvInput input_;
    // Belongs to the container in input_, and is valid just as long as that is open.
    AVStream& stream_;
    AvCodecContext codec_;
    AvPacket packet_{::av_packet_alloc()};
    AvFrame frame_{::av_frame_alloc()};
    AvScaler scaler_;
    std::vector<std::uint8_t> nv12_;
    bool decoded_any_ = false;
    bool met_damage_ = false;
};

} // namespace

// The library applies edit lists itself and has no cheap scaling to offer, so no option matters here.
Result<std::unique_ptr<VideoDecoder>> VideoDecoder::open(const Path& path, const DecoderOptions&) {
    AvInput input = TRY(open_input(path));
    AVStream* stream = TRY(select_first_video_stream(*input));
    AvCodecContext codec = TRY(open_codec(*stream));
    return std::make_unique<LibavDecoder>(std::move(input), *stream, std::move(codec));
}

} // namespace quorvine::platform
