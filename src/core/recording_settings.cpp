/*
 * Maps the recording settings to and from JSON, builds the defaults and checks values against the
 * limits in QualityChoices. The strict path is validate_recording_settings, which stops at the
 * first failure and returns a sentence for it. The lenient reader runs the same check but swaps
 * the whole object for the defaults when parsing or checking fails.
 */
#include "core/recording_settings.hpp"

#include "base/text.hpp"
#include "json/table.hpp"

namespace quorvine::core {

// The names carry no enumerators, so their order here has to follow the enum's declaration.
JSON_ENUM(RecordingTarget, "window", "primary_monitor")

JSON_ENUM(RecordingCodec, "h264", "av1")

JSON_ENUM(RecordingResolution, "540p", "720p", "1080p", "1440p", "2160p")

JSON_ENUM(MatchMode, "competitive", "unrated", "premier", "swiftplay", "spikerush", "deathmatch", "hurm",
          "ggteam", "onefa", "other")

JSON_RECORD_WITH(AudioSettings, json::refuse_undeclared, JSON_FIELD(game), JSON_FIELD(discord),
                 JSON_FIELD(microphone))

JSON_RECORD_WITH(VideoQuality, json::refuse_undeclared, JSON_FIELD(resolution), JSON_FIELD(fps),
                 JSON_FIELD(bitrate_kbps))

JSON_RECORD_WITH(RecordingSettings, json::refuse_undeclared, JSON_FIELD(target), JSON_FIELD(codec),
                 JSON_FIELD(modes), JSON_FIELD(audio), JSON_FIELD(quality))

JSON_RECORD(QualityChoices, JSON_FIELD(high), JSON_FIELD(standard), JSON_FIELD(compact),
            JSON_FIELD(resolutions), JSON_FIELD(fps), JSON_FIELD(bitrate_kbps))

RecordingSettings default_recording_settings() {
    RecordingSettings settings;
    // Relies on Other being the last enumerator and on values without gaps. A mode declared after
    // it would be missing from the defaults and from parse_match_mode, which walks this list.
    for (int mode = 0; mode <= static_cast<int>(MatchMode::Other); ++mode)
        settings.modes.push_back(static_cast<MatchMode>(mode));
    return settings;
}

Result<void> validate_recording_settings(const RecordingSettings& settings, bool av1_available) {
    constexpr QualityChoices choices;
    if (settings.codec == RecordingCodec::Av1 && !av1_available)
        return fail("この PC では AV1 のハードウェアエンコーダーを利用できません。");
    if (const auto [lowest, highest] = choices.fps;
        settings.quality.fps < lowest || settings.quality.fps > highest)
        return fail(fmt::format("fps は {}〜{} で指定してください。", lowest, highest));
    if (const auto [lowest, highest] = choices.bitrate_kbps;
        settings.quality.bitrate_kbps < lowest || settings.quality.bitrate_kbps > highest)
        return fail(fmt::format("ビットレートは {}〜{} kbps で指定してください。", lowest, highest));
    // A set drops repeats, so two equal modes give size 1 against 2 and are refused. An empty list
    // passes.
    if (std::set(settings.modes.begin(), settings.modes.end()).size() != settings.modes.size())
        return fail("録るモードが重複しています。");
    return {};
}

std::optional<MatchMode> parse_match_mode(std::string_view name) {
    // Other answers to "custom" here, not to its JSON name "other". Unlisted names give nullopt,
    // not Other.
    for (const MatchMode mode : default_recording_settings().modes)
        if (eq_ignore_ascii_case(trim(name), mode == MatchMode::Other ? "custom" : json::name_of(mode)))
            return mode;
    return std::nullopt;
}

RecordingSettings read_recording_settings_lenient(const json::Value& value) {
    const Result<RecordingSettings> settings = json::from_value<RecordingSettings>(value);
    // Passing true skips the encoder check, so a stored AV1 choice survives reading.
    return settings && validate_recording_settings(*settings, true) ? *settings
                                                                    : default_recording_settings();
}

} // namespace quorvine::core
