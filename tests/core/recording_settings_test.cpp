/*
 * Pins the recording settings: their default JSON form, the order in which validation reports
 * broken rules, the lenient reading of stored settings and the names accepted for a match mode.
 * Validation answers with a message for the player, while lenient reading swallows the error and
 * gives the defaults.
 */
#include "base/text.hpp"
#include "core/recording_settings.hpp"
#include "support/testing.hpp"
#include "json/json.hpp"

namespace quorvine::core {
namespace {

using test::error_of;
using test::must;

TEST(RecordingSettings, DefaultsHaveThisForm) {
    EXPECT_EQ(json::to_compact(default_recording_settings()),
              R"({"target":"window","codec":"h264","modes":["competitive","unrated","premier","swiftplay",)"
              R"("spikerush","deathmatch","hurm","ggteam","onefa","other"],)"
              R"("audio":{"game":true,"discord":true,"microphone":false},)"
              R"("quality":{"resolution":"720p","fps":60,"bitrate_kbps":8000}})");
}

TEST(RecordingSettings, TheFirstBrokenRuleGivesTheMessage) {
    // Breaks four rules at once and mends them one by one, so each message shows which rule comes
    // next. 121 and 999 lie just outside their ranges, and the mended 120 and 1000 are the
    // accepted limits.
    RecordingSettings settings{.codec = RecordingCodec::Av1,
                               .modes = {MatchMode::Other, MatchMode::Other},
                               .quality = {.fps = 121, .bitrate_kbps = 999}};
    EXPECT_EQ(error_of(validate_recording_settings(settings, false)),
              "この PC では AV1 のハードウェアエンコーダーを利用できません。");
    EXPECT_EQ(error_of(validate_recording_settings(settings, true)), "fps は 15〜120 で指定してください。");
    settings.quality.fps = 120;
    EXPECT_EQ(error_of(validate_recording_settings(settings, true)),
              "ビットレートは 1000〜100000 kbps で指定してください。");
    settings.quality.bitrate_kbps = 1000;
    EXPECT_EQ(error_of(validate_recording_settings(settings, true)), "録るモードが重複しています。");
    settings.modes.clear();
    // An empty list of modes is valid.
    EXPECT_TRUE(validate_recording_settings(settings, true));
}

TEST(RecordingSettings, UnacceptableStoredSettingsGiveTheDefaults) {
    const std::string good =
        R"(["window","av1",["hurm"],{"game":true,"discord":true,"microphone":true},["540p",30,4000]])";
    EXPECT_EQ(read_recording_settings_lenient(must(json::parse(good))).codec, RecordingCodec::Av1);
    // Each replacement spoils one thing: an unknown codec, fps out of range, a fraction for an
    // integer, an unknown audio key. The whole result falls back, not just that field.
    for (const auto& [from, to] :
         {TextPair{"av1", "hevc"}, {"30", "240"}, {"30", "30.0"}, {"{", R"({"more":1,)"}})
        EXPECT_EQ(read_recording_settings_lenient(must(json::parse(replace_all(good, from, to)))),
                  default_recording_settings())
            << to;
}

TEST(RecordingSettings, ReadsQueueNames) {
    EXPECT_EQ(parse_match_mode(" Competitive "), MatchMode::Competitive);
    // A custom queue counts as Other, yet the word "other" itself is refused.
    EXPECT_EQ(parse_match_mode("CUSTOM"), MatchMode::Other);
    for (const char* name : {"", "other", "team deathmatch"})
        EXPECT_FALSE(parse_match_mode(name)) << name;
}

} // namespace
} // namespace quorvine::core
