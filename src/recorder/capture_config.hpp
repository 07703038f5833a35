#pragma once

#include "base/path.hpp"
#include "platform/video_codec.hpp"

#include <chrono>
#include <optional>

namespace quorvine::recorder {

using platform::VideoCodec;

inline constexpr std::string_view default_microphone = "mic:default";

struct AudioSource {
    /// The name of its track.
    std::string label;
    /// An executable's file name, "pid:" and a process id, or `default_microphone`.
    std::string source;

    bool operator==(const AudioSource&) const = default;
};

struct CaptureConfig {
    /// Makes the recording end by itself.
    std::optional<double> max_duration_sec;
    Path output_path;
    /// The caller made the video at `output_path`, empty, and holds it open and locked: the encoder writes
    /// that very file, and the caller removes it where nothing was recorded.
    bool output_made = false;
    std::vector<AudioSource> audio_sources;
    /// The executable whose window is captured; nothing captures the primary monitor.
    std::optional<std::string> window_process;
    std::chrono::milliseconds first_frame_timeout = std::chrono::seconds(1800);
    std::uint32_t width = 1280;
    std::uint32_t height = 720;
    /// At least 1.
    std::uint32_t fps = 60;
    std::uint32_t bitrate_kbps = 8000;
    std::uint32_t gop_frames = 60;
    std::uint32_t audio_buffer_ms = 100;
    bool fragmented_mp4 = true;
    /// How often the growing video is flushed to the disk; zero never. With fragments of a second, a
    /// power cut loses at most the last three seconds.
    std::chrono::milliseconds fragment_flush_interval = std::chrono::seconds(2);
    bool float_audio = false;
    VideoCodec codec = VideoCodec::H264;

    bool operator==(const CaptureConfig&) const = default;
};

AudioSource game_audio_source();
AudioSource discord_audio_source();
AudioSource default_microphone_source();

/// The game's window, with the sound of the game and of the voice chat.
CaptureConfig default_capture_config(Path output_path);

} // namespace quorvine::recorder
