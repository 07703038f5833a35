/*
 * Turns a script into an MP4 by painting one picture per frame time, converting it to the
 * encoder's pixel format and passing the resulting packets to the muxer. `encode_match` sets up
 * encoder and output, and `write_frames` drives the loop and finally drains the encoder.
 * Timestamps start as frame numbers and are rescaled to the stream's time base just before
 * writing. A failure on the way leaves an incomplete file behind.
 */
#include "painter/linux/encode.hpp"

#include "base/scope_exit.hpp"
#include "painter/painter.hpp"
#include "platform/linux/libav.hpp"

#include <algorithm>

namespace quorvine::painter {

using platform::check_av;

namespace {

Result<platform::AvCodecContext> open_encoder(const VideoFormat& format) {
    const AVCodec* codec = ::avcodec_find_encoder_by_name("libx264");
    if (!codec)
        return fail("this FFmpeg has no libx264");
    platform::AvCodecContext encoder(::avcodec_alloc_context3(codec));
    encoder->width = format.width;
    encoder->height = format.height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = {1, format.fps};
    encoder->gop_size = 2 * format.fps;
    encoder->thread_count = 1;
    // MP4 keeps the codec's parameter sets in its header, so the encoder must put them in its
    // extradata, which `encode_match` copies to the stream after opening.
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    // `avcodec_open2` replaces the dictionary with the entries it did not use, so whatever
    // `options` points to at the end is freed.
    const ScopeExit free_options([&] { ::av_dict_free(&options); });
    ::av_dict_set(&options, "preset", "ultrafast", 0);
    TRY(check_av(::avcodec_open2(encoder.get(), codec, &options)));
    return encoder;
}

/// A null frame ends the stream.
Result<void> write_frame(AVCodecContext& encoder, const AVFrame* frame, AVFormatContext& output) {
    TRY(check_av(::avcodec_send_frame(&encoder, frame)));
    const platform::AvPacket packet(::av_packet_alloc());
    // One frame may yield no packet or several, since the encoder can hold frames back. The muxer
    // takes over the packet's data and leaves it blank, so one packet serves the whole loop.
    while (::avcodec_receive_packet(&encoder, packet.get()) == 0) {
        // One frame in the encoder's time base, to be rescaled with the timestamps.
        packet->duration = 1;
        ::av_packet_rescale_ts(packet.get(), encoder.time_base, output.streams[0]->time_base);
        TRY(check_av(::av_interleaved_write_frame(&output, packet.get())));
    }
    return {};
}

// Both ends are exclusive: at 4 fps a hold from 2 to 3 drops 2.25, 2.5 and 2.75 but keeps the
// frames at 2 and 3.
bool is_held(const VideoFormat& format, double t) {
    return std::ranges::any_of(format.holds,
                               [t](const auto& hold) { return hold.first < t && t < hold.second; });
}

Result<void> write_frames(const Script& script, const VideoFormat& format, AVCodecContext& encoder,
                          AVFormatContext& output) {
    const int width = format.width;
    const int height = format.height;
    const int fps = format.fps;
    const platform::AvScaler scaler(::sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height,
                                                     encoder.pix_fmt, SWS_FAST_BILINEAR, nullptr, nullptr,
                                                     nullptr));
    const platform::AvFrame frame(::av_frame_alloc());
    frame->width = width;
    frame->height = height;
    frame->format = encoder.pix_fmt;
    TRY(check_av(::av_frame_get_buffer(frame.get(), 0)));

    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(width) * height * 4 +
                                   AV_INPUT_BUFFER_PADDING_SIZE);
    const std::uint8_t* const planes[4] = {bgra.data()};
    const int strides[4] = {width * 4};
    // 42 s at 4 fps gives the indices 0 to 167, the last at 41.75 s.
    for (int index = 0; index < script.duration * fps; ++index) {
        const double t = static_cast<double>(index) / fps;
        if (is_held(format, t))
            continue;
        paint_frame(script, t, {bgra, width, height});
        // The encoder may still refer to the previous picture's buffer; writing into it would
        // change a frame already sent.
        TRY(check_av(::av_frame_make_writable(frame.get())));
        TRY(check_av(::sws_scale(scaler.get(), planes, strides, 0, height, frame->data, frame->linesize)));
        // The index also counts skipped frames, so a hold leaves a gap in the timestamps instead
        // of shortening the video.
        frame->pts = index;
        TRY(write_frame(encoder, frame.get(), output));
    }
    return write_frame(encoder, nullptr, output);
}

} // namespace

Result<void> encode_match(const Script& script, const Path& file, const VideoFormat& format) {
    ::av_log_set_level(AV_LOG_ERROR);
    const platform::AvCodecContext encoder = TRY(open_encoder(format));
    AVFormatContext* output = nullptr;
    TRY(check_av(::avformat_alloc_output_context2(&output, nullptr, "mp4", nullptr)));
    // Also covers a failure before the file is open, as closing a null `pb` does nothing. The file
    // is closed first because `pb` belongs to the context.
    const ScopeExit close_output([&] {
        ::avio_closep(&output->pb);
        ::avformat_free_context(output);
    });
    AVStream* stream = ::avformat_new_stream(output, nullptr);
    TRY(check_av(::avcodec_parameters_from_context(stream->codecpar, encoder.get())));
    stream->time_base = encoder->time_base;
    // The prefix keeps a colon in the path from being read as a protocol name.
    TRY(check_av(::avio_open(&output->pb, ("file:" + file.native()).c_str(), AVIO_FLAG_WRITE)));
    TRY(check_av(::avformat_write_header(output, nullptr)));
    TRY(write_frames(script, format, *encoder, *output));
    // Writes the index that players need, so it must follow the drained encoder's last packet.
    return check_av(::av_write_trailer(output));
}

} // namespace quorvine::painter
