/*
 * Encodes video surfaces and 16-bit sound into an MP4 file through libav, with one video track and
 * as many audio tracks as the settings ask for. Opening creates the file, then the tracks, then
 * writes the header, which describes the tracks and has to precede the first packet. Video frames
 * and filled audio blocks go through encode, which passes the codec's packets on to the container.
 * finalize drains the codecs before it writes the trailer. The calls share one packet and one
 * container without a lock, so they must not overlap.
 */
#include "base/scope_exit.hpp"
#include "platform/audio_format.hpp"
#include "platform/linux/encoder/codecs.hpp"

namespace quorvine::platform {
namespace {

// This also runs after finalize has closed the file: avio_closep then finds a null pointer and
// does nothing.
void close_container(AVFormatContext* container) {
    ::avio_closep(&container->pb);
    ::avformat_free_context(container);
}

struct Track {
    AvCodecContext codec;
    AVStream* stream = nullptr;
};

/// AAC takes frames of one fixed length, so the rest of each block waits for the next.
struct AudioTrack : Track {
    // Interleaved samples of all channels; after a successful write, less than one codec frame
    // remains.
    std::vector<std::int16_t> waiting;
    // Position of the first waiting sample, counted in samples per channel.
    std::int64_t waiting_start = 0;
};

Result<AvFrame> to_audio_frame(const AVCodecContext& codec, std::span<const std::int16_t> samples) {
    AvFrame frame(::av_frame_alloc());
    frame->format = codec.sample_fmt;
    // A frame counts samples per channel: with two channels, 2048 values make 1024.
    frame->nb_samples = samples.size() / audio_channels;
    TRY(check_av(::av_channel_layout_copy(&frame->ch_layout, &codec.ch_layout)));
    TRY(check_av(::av_frame_get_buffer(frame.get(), 0)));
    // The codec wants one plane for each channel. With two channels, plane 1 takes samples 1, 3, 5
    // and so on; a value of 16384 becomes 0.5 and -32768 becomes -1.
    for (int channel = 0; channel < audio_channels; ++channel) {
        auto* plane = reinterpret_cast<float*>(frame->data[channel]);
        for (int i = 0; i < frame->nb_samples; ++i)
            plane[i] = samples[i * audio_channels + channel] / 32768.0F;
    }
    return frame;
}

class LibavEncoder final : public Encoder {
public:
    Result<void> open(const EncoderSettings& settings) {
        TRY(open_file(settings.output_path, settings.output_made).context(encoder_stage::open_file));
        // The codec is passed as a result, so a failure to open it is reported under the same
        // stage as a failure to add its track.
        TRY(add_track(video_, open_video_codec(settings)).context(encoder_stage::video_format));
        audio_.resize(settings.audio_tracks);
        for (AudioTrack& track : audio_)
            TRY(add_track(track, open_audio_codec()).context(encoder_stage::audio_format));
        return begin_writing(settings.fragmented_mp4).context(encoder_stage::begin_writing);
    }

    std::optional<std::string> encoder_name() const override {
        return friendly_name_of(*video_.codec->codec);
    }

    Result<void> write_video_frame(VideoSurface surface, std::chrono::nanoseconds time) override {
        auto* picture = static_cast<AVFrame*>(surface.native);
        // Nanoseconds become ticks of the codec: at 60 frames per second, 50000000 gives 3. The
        // surface has to hold an AVFrame, whose timestamp is overwritten.
        picture->pts = ::av_rescale_q(time.count(), {1, std::nano::den}, video_.codec->time_base);
        return encode(video_, picture);
    }

    Result<void> write_audio_samples(std::size_t index, std::int64_t first_frame,
                                     std::span<const std::int16_t> samples) override {
        AudioTrack& track = audio_.at(index);
        // The position counts when nothing is waiting. Otherwise the new samples are taken to
        // follow the waiting ones directly, whatever first_frame says.
        if (track.waiting.empty())
            track.waiting_start = first_frame;
        track.waiting.insert(track.waiting.end(), samples.begin(), samples.end());
        const std::size_t frame_length = static_cast<std::size_t>(track.codec->frame_size) * audio_channels;
        // With 1024 samples per frame and two channels, 5000 waiting values give two frames of
        // 2048 and leave 904.
        while (track.waiting.size() >= frame_length)
            TRY(encode_waiting(track, frame_length));
        return {};
    }

    Result<void> finalize() override {
        // The trailer is tried even after a failure, since it is what makes the last frames readable.
        const Result<void> drained = drain_codecs();
        TRY(check_av(::av_write_trailer(container_.get())));
        // Closing writes out the last buffered bytes, so a full disk may show up here;
        // close_container would drop that error.
        TRY(check_av(::avio_closep(&container_->pb)));
        return drained;
    }

private:
    Result<void> open_file(const Path& path, bool made) {
        AVFormatContext* container = nullptr;
        TRY(check_av(::avformat_alloc_output_context2(&container, nullptr, "mp4", nullptr)));
        // Owned before the file is opened, so that a failure below still frees it.
        container_.reset(container);
        // A made file is opened as it is, by its name: the same file, which its maker's lock stays on.
        AVDictionary* options = nullptr;
        const ScopeExit release([&] { ::av_dict_free(&options); });
        if (made)
            ::av_dict_set(&options, "truncate", "0", 0);
        // Without the scheme, a colon in the path could name a protocol.
        return check_av(::avio_open2(&container->pb, ("file:" + path.native()).c_str(), AVIO_FLAG_WRITE,
                                     nullptr, &options));
    }

    Result<void> add_track(Track& track, Result<AvCodecContext> codec) {
        track.codec = TRY(std::move(codec));
        track.stream = ::avformat_new_stream(container_.get(), nullptr);
        if (!track.stream)
            return check_av(AVERROR(ENOMEM));
        // This is a wish: the muxer may choose another time base when the header is written, which
        // is why write_packet rescales.
        track.stream->time_base = track.codec->time_base;
        return check_av(::avcodec_parameters_from_context(track.stream->codecpar, track.codec.get()));
    }

    Result<void> begin_writing(bool fragmented) {
        AVDictionary* options = nullptr;
        const ScopeExit release([&] { ::av_dict_free(&options); });
        // The header then lists no samples, and fragments begin at keyframes, so a file that is
        // cut short stays readable up to its last complete fragment.
        if (fragmented) {
            ::av_dict_set(&options, "movflags", "empty_moov+frag_keyframe+default_base_moof", 0);
            // Each fragment leaves the process when it is complete, so that a crash cannot lose it.
            container_->flush_packets = 1;
        }
        return check_av(::avformat_write_header(container_.get(), &options));
    }

    Result<void> drain_codecs() {
        TRY(encode(video_, nullptr));
        for (AudioTrack& track : audio_) {
            // Just the last frame before the drain may be shorter than the codec's frame length,
            // so the remainder is sent here.
            if (!track.waiting.empty())
                TRY(encode_waiting(track, track.waiting.size()));
            TRY(encode(track, nullptr));
        }
        return {};
    }

    Result<void> encode_waiting(AudioTrack& track, std::size_t count) {
        const AvFrame frame = TRY(to_audio_frame(*track.codec, std::span(track.waiting).first(count)));
        // The frame takes the old start and the track moves on by its length: 0, then 1024, then
        // 2048 for frames of 1024. The samples were copied into the frame, so they can be erased
        // next.
        frame->pts = std::exchange(track.waiting_start, track.waiting_start + frame->nb_samples);
        track.waiting.erase(track.waiting.begin(), track.waiting.begin() + count);
        return encode(track, frame.get());
    }

    /// Without a frame, the codec gives up what it has held back.
    Result<void> encode(const Track& track, const AVFrame* frame) {
        TRY(check_av(::avcodec_send_frame(track.codec.get(), frame)));
        // Taking every packet that is ready leaves the codec room for the next frame. EAGAIN means
        // that it wants more input, AVERROR_EOF that it is drained.
        while (true) {
            // The call first releases what packet_ still holds, so a packet skipped below does not
            // leak.
            const int received = ::avcodec_receive_packet(track.codec.get(), packet_.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return {};
            TRY(check_av(received));
            // AAC begins with a warm-up packet. Without an edit list it would delay the sound.
            if (packet_->pts >= 0)
                TRY(write_packet(track));
        }
    }

    Result<void> write_packet(const Track& track) {
        // One tick of the codec's time base is one frame, or 1/60 second at 60 frames per second.
        if (&track == &video_)
            packet_->duration = 1;
        packet_->stream_index = track.stream->index;
        ::av_packet_rescale_ts(packet_.get(), track.codec->time_base, track.stream->time_base);
        // The muxer takes over the data and may hold it until the other tracks catch up, so that
        // packets are written in time order. packet_ comes back blank.
        return check_av(::av_interleaved_write_frame(container_.get(), packet_.get()));
    }

    Owned<AVFormatContext, close_container> container_;
    Track video_;
    std::vector<AudioTrack> audio_;
    AvPacket packet_{::av_packet_alloc()};
};

} // namespace

Result<std::unique_ptr<MediaRuntime>> start_media_runtime() {
    ::av_log_set_level(AV_LOG_QUIET);
    return std::make_unique<MediaRuntime>();
}

Result<std::unique_ptr<Encoder>> open_encoder(const CaptureDevice&, const EncoderSettings& settings) {
    auto encoder = std::make_unique<LibavEncoder>();
    TRY(encoder->open(settings));
    return encoder;
}

} // namespace quorvine::platform
