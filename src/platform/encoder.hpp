#pragma once

#include "base/path.hpp"
#include "platform/screen.hpp"
#include "platform/video_codec.hpp"

#include <chrono>
#include <span>

namespace quorvine::platform {

/// Keeps the system's media libraries started for the calling thread.
class MediaRuntime {
public:
    virtual ~MediaRuntime() = default;
};

Result<std::unique_ptr<MediaRuntime>> start_media_runtime();

struct EncoderSettings {
    Path output_path;
    /// The file exists, made empty by a caller that holds it open and locked: the encoder writes into that
    /// very file, never into one that would replace it and leave the lock on a file without the name.
    bool output_made = false;
    VideoFormat video;
    VideoCodec codec = VideoCodec::H264;
    std::uint32_t bitrate_kbps = 0;
    std::uint32_t gop_frames = 0;
    bool fragmented_mp4 = true;
    std::size_t audio_tracks = 0;
};

inline constexpr int audio_track_bits_per_second = 192'000;

/// Writes one MP4 file. Destroyed without `finalize`, it leaves the file as it is.
class Encoder {
public:
    virtual ~Encoder() = default;

    virtual std::optional<std::string> encoder_name() const = 0;

    /// `time` is the frame's place in the video. Its picture shows until the next frame's time, so a
    /// picture held over a gap is one longer sample; the last one shows for one frame interval.
    virtual Result<void> write_video_frame(VideoSurface surface, std::chrono::nanoseconds time) = 0;
    /// Each block of a track begins where the one before it ended.
    virtual Result<void> write_audio_samples(std::size_t track, std::int64_t first_frame,
                                             std::span<const std::int16_t> samples) = 0;
    virtual Result<void> finalize() = 0;
};

/// What the failures of `open_encoder` begin with on every system.
namespace encoder_stage {
inline constexpr std::string_view open_file = "出力ファイルを開く: ";
inline constexpr std::string_view video_format = "映像の形式の設定: ";
inline constexpr std::string_view audio_format = "音声の形式の設定: ";
inline constexpr std::string_view begin_writing = "書き出しの開始（BeginWriting）: ";
} // namespace encoder_stage

// Both need a `MediaRuntime`.
Result<std::unique_ptr<Encoder>> open_encoder(const CaptureDevice& device, const EncoderSettings& settings);
HardwareEncoder enum_hardware_encoders(VideoCodec codec);

} // namespace quorvine::platform
