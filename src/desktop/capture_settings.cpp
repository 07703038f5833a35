/*
 * Translates the user's recording settings into the recorder's configuration, and decides from the
 * logged game mode whether a match is recorded. Neither function keeps state, so the controller
 * derives a new configuration after a change and asks the gate with the modes then in force.
 */
#include "desktop/capture_settings.hpp"

#include <algorithm>

namespace quorvine::desktop {
namespace {

struct PictureSize {
    std::uint32_t width;
    std::uint32_t height;
};

PictureSize size_of(core::RecordingResolution resolution) {
    // The enumerator's value is the index, so the order here must follow the enum: value 2 gives
    // 1920 by 1080.
    constexpr PictureSize sizes[] = {{960, 540}, {1280, 720}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
    return sizes[static_cast<std::size_t>(resolution)];
}

std::vector<recorder::AudioSource> sources_of(const core::AudioSettings& audio,
                                              const std::string& game_process) {
    std::vector<recorder::AudioSource> sources;
    // Takes the usual label, but the process that the caller names. With all three switches off
    // the list is empty.
    if (audio.game)
        sources.push_back({recorder::game_audio_source().label, game_process});
    if (audio.discord)
        sources.push_back(recorder::discord_audio_source());
    if (audio.microphone)
        sources.push_back(recorder::default_microphone_source());
    return sources;
}

} // namespace

recorder::CaptureConfig capture_config_from_settings(const core::RecordingSettings& settings,
                                                     const std::string& game_process) {
    const PictureSize size = size_of(settings.quality.resolution);
    const bool of_window = settings.target == core::RecordingTarget::Window;
    const bool in_av1 = settings.codec == core::RecordingCodec::Av1;
    // The frame rate is also the length of a GOP in frames, so one spans a second: 60 frames at 60
    // fps.
    return {
        .audio_sources = sources_of(settings.audio, game_process),
        .window_process = of_window ? std::optional(game_process) : std::nullopt,
        .width = size.width,
        .height = size.height,
        .fps = settings.quality.fps,
        .bitrate_kbps = settings.quality.bitrate_kbps,
        .gop_frames = settings.quality.fps,
        .codec = in_av1 ? recorder::VideoCodec::Av1 : recorder::VideoCodec::H264,
    };
}

bool match_mode_gate(const std::vector<core::MatchMode>& wanted,
                     const std::optional<std::string>& game_mode) {
    const auto is_wanted = [&](core::MatchMode mode) { return std::ranges::count(wanted, mode) > 0; };
    // A custom game can be of any game mode.
    if (is_wanted(core::MatchMode::Other))
        return true;
    if (game_mode == "DeathmatchGameMode")
        return is_wanted(core::MatchMode::Deathmatch);
    if (game_mode == "HURMGameMode")
        return is_wanted(core::MatchMode::TeamDeathmatch);
    // A missing mode equals neither name above and ends here too. With only Deathmatch wanted,
    // "HURMGameMode" gives false, but no mode at all gives true.
    return true;
}

} // namespace quorvine::desktop
