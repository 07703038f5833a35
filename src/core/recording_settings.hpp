#pragma once

#include "base/result.hpp"
#include "json/form.hpp"
#include "json/value.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvine::core {

enum class RecordingTarget { Window, PrimaryMonitor };
JSON_ENUM_FORM(RecordingTarget);

enum class RecordingCodec { H264, Av1 };
JSON_ENUM_FORM(RecordingCodec);

enum class RecordingResolution { P540, P720, P1080, P1440, P2160 };
JSON_ENUM_FORM(RecordingResolution);

/// The game's queues. `Other` is every match that is none of them, custom games included.
enum class MatchMode {
    Competitive,
    Unrated,
    Premier,
    Swiftplay,
    SpikeRush,
    Deathmatch,
    TeamDeathmatch,
    Escalation,
    Replication,
    Other
};
JSON_ENUM_FORM(MatchMode);

struct AudioSettings {
    bool game = true;
    bool discord = true;
    bool microphone = false;

    bool operator==(const AudioSettings&) const = default;
};
JSON_RECORD_FORM(AudioSettings);

struct VideoQuality {
    RecordingResolution resolution = RecordingResolution::P720;
    std::uint32_t fps = 60;
    std::uint32_t bitrate_kbps = 8000;

    bool operator==(const VideoQuality&) const = default;
};
JSON_RECORD_FORM(VideoQuality);

struct RecordingSettings {
    RecordingTarget target = RecordingTarget::Window;
    RecordingCodec codec = RecordingCodec::H264;
    /// The modes that are recorded and kept.
    std::vector<MatchMode> modes;
    AudioSettings audio;
    VideoQuality quality;

    bool operator==(const RecordingSettings&) const = default;
};
JSON_RECORD_FORM(RecordingSettings);

/// What the settings page offers.
struct QualityChoices {
    VideoQuality high = {RecordingResolution::P1080, 60, 16000};
    VideoQuality standard;
    VideoQuality compact = {RecordingResolution::P720, 30, 4000};
    std::array<RecordingResolution, 5> resolutions = {RecordingResolution::P540, RecordingResolution::P720,
                                                      RecordingResolution::P1080, RecordingResolution::P1440,
                                                      RecordingResolution::P2160};
    /// Lowest and highest.
    std::array<std::uint32_t, 2> fps = {15, 120};
    std::array<std::uint32_t, 2> bitrate_kbps = {1000, 100000};

    bool operator==(const QualityChoices&) const = default;
};
JSON_RECORD_FORM(QualityChoices);

RecordingSettings default_recording_settings();

/// The error is a sentence for the user.
Result<void> validate_recording_settings(const RecordingSettings& settings, bool av1_available);

/// Reads a queue's name from the game's log or from match data.
std::optional<MatchMode> parse_match_mode(std::string_view name);

/// For the configuration file: any JSON that is not acceptable settings gives the defaults.
RecordingSettings read_recording_settings_lenient(const json::Value& value);

} // namespace quorvine::core
