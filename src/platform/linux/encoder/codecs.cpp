/*
 * Sets up and opens the libav encoders for video and sound. H.264 goes to x264 in software, while
 * the other codecs try the library's hardware encoders in turn until one opens. Settings are
 * filled into a fresh context and avcodec_open2 comes last, because the codec reads them when it
 * opens. The enumeration opens the same candidates with trial settings, so it names those that
 * work on this machine.
 */
#include "platform/linux/encoder/codecs.hpp"

#include "platform/audio_format.hpp"

extern "C" {
#include <libavutil/opt.h>
}

namespace quorvine::platform {
namespace {

AVCodecID id_of(VideoCodec codec) {
    return codec == VideoCodec::H264   ? AV_CODEC_ID_H264
           : codec == VideoCodec::Hevc ? AV_CODEC_ID_HEVC
                                       : AV_CODEC_ID_AV1;
}

/// Those that the library was built with, whether or not this machine has the hardware.
std::vector<const AVCodec*> hardware_candidates(VideoCodec codec) {
    std::vector<const AVCodec*> candidates;
    void* position = nullptr;
    while (const AVCodec* candidate = ::av_codec_iterate(&position)) {
        // A hybrid encoder may turn out to run without hardware, yet it is accepted beside the
        // pure hardware ones.
        if (::av_codec_is_encoder(candidate) && candidate->id == id_of(codec) &&
            (candidate->capabilities & (AV_CODEC_CAP_HARDWARE | AV_CODEC_CAP_HYBRID)))
            candidates.push_back(candidate);
    }
    return candidates;
}

Result<AvCodecContext> new_context(const AVCodec* codec) {
    if (!codec)
        TRY(check_av(AVERROR_ENCODER_NOT_FOUND));
    AvCodecContext context(::avcodec_alloc_context3(codec));
    // MP4 keeps the codec's parameters in its header, so they are wanted apart from the packets
    // instead of ahead of each keyframe.
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return context;
}

Result<AvCodecContext> new_video_context(const AVCodec* codec, const EncoderSettings& settings) {
    AvCodecContext context = TRY(new_context(codec));
    context->width = settings.video.width;
    context->height = settings.video.height;
    context->framerate = {static_cast<int>(settings.video.fps), 1};
    // At 60 frames per second the time base is 1/60, so a timestamp counts frames.
    context->time_base = ::av_inv_q(context->framerate);
    context->sample_aspect_ratio = {1, 1};
    context->bit_rate = std::int64_t{settings.bitrate_kbps} * 1000;
    context->gop_size = settings.gop_frames;
    // Reordered frames would need an edit list, which readers of fragmented files disagree about.
    context->max_b_frames = 0;
    context->pix_fmt = AV_PIX_FMT_NV12;
    // These values label the stream and convert nothing: the pictures must already be BT.709 in
    // the limited range.
    context->color_primaries = AVCOL_PRI_BT709;
    context->color_trc = AVCOL_TRC_BT709;
    context->colorspace = AVCOL_SPC_BT709;
    context->color_range = AVCOL_RANGE_MPEG;
    return context;
}

Result<AvCodecContext> opened(AvCodecContext context) {
    // The context knows its codec from its allocation, so none is named here.
    TRY(check_av(::avcodec_open2(context.get(), nullptr, nullptr)));
    return context;
}

Result<AvCodecContext> open_software_h264(const EncoderSettings& settings) {
    AvCodecContext context = TRY(new_video_context(::avcodec_find_encoder_by_name("libx264"), settings));
    // The game needs the processor: this is the quickest preset that still gives the High profile.
    TRY(check_av(::av_opt_set(context->priv_data, "preset", "superfast", 0)));
    // Scene changes then insert no keyframes of their own, which leaves the spacing to gop_size.
    TRY(check_av(::av_opt_set_int(context->priv_data, "sc_threshold", 0, 0)));
    return opened(std::move(context));
}

Result<AvCodecContext> open_hardware(const AVCodec* codec, const EncoderSettings& settings) {
    AvCodecContext context = TRY(new_video_context(codec, settings));
    return opened(std::move(context));
}

} // namespace

Result<AvCodecContext> open_video_codec(const EncoderSettings& settings) {
    if (settings.codec == VideoCodec::H264)
        return open_software_h264(settings);
    // A candidate that fails to open is passed over and its error dropped; if none opens, the
    // caller learns that no encoder was found.
    for (const AVCodec* candidate : hardware_candidates(settings.codec)) {
        if (Result<AvCodecContext> context = open_hardware(candidate, settings))
            return context;
    }
    return fail(check_av(AVERROR_ENCODER_NOT_FOUND).error());
}

Result<AvCodecContext> open_audio_codec() {
    AvCodecContext context = TRY(new_context(::avcodec_find_encoder_by_name("aac")));
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->sample_rate = audio_sample_rate;
    // Timestamps count samples per channel, so one second is audio_sample_rate ticks.
    context->time_base = {1, audio_sample_rate};
    context->bit_rate = audio_track_bits_per_second;
    ::av_channel_layout_default(&context->ch_layout, audio_channels);
    return opened(std::move(context));
}

std::string friendly_name_of(const AVCodec& codec) {
    return codec.long_name ? codec.long_name : codec.name;
}

HardwareEncoder enum_hardware_encoders(VideoCodec codec) {
    // Whether the hardware is there shows when an encoder opens, so each candidate is opened for
    // 720p at 60 frames per second and closed again at once.
    const EncoderSettings trial{
        .video = {1280, 720, 60}, .codec = codec, .bitrate_kbps = 8000, .gop_frames = 60};
    HardwareEncoder found{codec};
    for (const AVCodec* candidate : hardware_candidates(codec)) {
        if (open_hardware(candidate, trial))
            found.names.push_back(friendly_name_of(*candidate));
    }
    return found;
}

} // namespace quorvine::platform
