#include "desktop/app_config.hpp"
#include "desktop/capture_settings.hpp"
#include "desktop/status.hpp"
#include "platform/file_faults.hpp"
#include "platform/folders.hpp"
#include "support/testing.hpp"
#include "json/json.hpp"

namespace quorvine::desktop {
namespace {

using core::MatchMode;
using test::error_of;
using test::must;
using testing::ElementsAre;
using testing::StartsWith;

class ConfigTest : public testing::Test {
protected:
    AppConfig load(std::string_view text, bool av1_available = true) {
        const AppConfig config = load_config(folder.write("config.json", text), av1_available);
        EXPECT_EQ(folder.read("config.json"), text);
        return config;
    }

    test::ScratchFolder folder;
    const AppConfig defaults{.save_dir = platform::home_folder() / "Videos" / "quorvine"};
};

TEST_F(ConfigTest, ADamagedFileGivesTheDefaults) {
    EXPECT_EQ(load_config(folder / "missing.json", true), defaults);
    for (const char* text : {
             "",
             "7",
             R"({"save_dir": "v", "storage_li)",
             R"({"save_dir": "v"} x)",
             "\xEF\xBB\xBF{\"save_dir\": \"v\"}",
             R"({"storage_limit_gb": 5})",
             R"({"save_dir": "v", "save_dir": "v"})",
             R"({"save_dir": "v", "guest_theme": "Dark"})",
             R"({"save_dir": "v", "killreel_discord": "true"})",
             R"(["v", null, "dark", 5, true, 6])",
         })
        EXPECT_EQ(load(text), defaults) << text;
}

TEST_F(ConfigTest, BadSettingsAndLimitsFallBackAlone) {
    for (const char* limit : {"0", "100001", "4294967297", "-1", "150.5", "5.0", "\"500\"", "null", "[5]"})
        EXPECT_EQ(load(fmt::format(R"({{"save_dir": "v", "storage_limit_gb": {}, "recording": 1, "x": 2}})",
                                   limit)),
                  AppConfig{.save_dir = "v"})
            << limit;
    EXPECT_EQ(load(R"(["v", null, {"light": null}, 100000])"),
              (AppConfig{.save_dir = "v",
                         .guest_theme = records::DashboardTheme::Light,
                         .storage_limit_gb = 100'000}));
}

TEST_F(ConfigTest, WhatIsSavedIsLoadedExceptAnUnavailableCodec) {
    AppConfig config{.save_dir = to_path("D:\\録画"), .storage_limit_gb = 1, .killreel_discord = false};
    config.recording.codec = core::RecordingCodec::Av1;
    must(save_config(config, folder / "new/config.json"));

    const std::string text = folder.read("new/config.json");
    EXPECT_THAT(text, StartsWith("{\n  \"save_dir\": \"D:\\\\録画\",\n  \"recording\": {\n    \"target\""));
    EXPECT_EQ(load(text), config);
    EXPECT_EQ(load(text, false).recording.codec, core::RecordingCodec::H264);
}

TEST_F(ConfigTest, RefusedAndUnchangedValuesWriteNothing) {
    ConfigFile file(folder / "config.json", defaults);
    core::RecordingSettings av1 = defaults.recording;
    av1.codec = core::RecordingCodec::Av1;

    EXPECT_FALSE(file.apply_recording_settings(av1, false));
    for (const std::uint32_t gb : {0, 100'001})
        EXPECT_EQ(error_of(file.apply_storage_limit(gb)), "上限は 1〜100000 GB の整数で指定してください。");
    must(file.apply_recording_settings(defaults.recording, false));
    must(file.apply_storage_limit(200));
    EXPECT_FALSE(file.apply_save_dir(Path::string_type(1, static_cast<Path::value_type>(0xD8FF))));

    EXPECT_EQ(file.config(), defaults);
    EXPECT_THAT(folder.files(), ElementsAre());
}

TEST_F(ConfigTest, AFailedSaveLeavesTheOldFileAndTheOldSettings) {
    const Path path = folder / "config.json";
    ConfigFile file(path, defaults);
    must(file.apply_storage_limit(7));

    int operation = 1;
    for (;; ++operation) {
        std::optional<platform::FileFaults> faults(std::in_place, operation,
                                                   platform::FileFaults::Mode::ForGood);
        const Result<void> applied = file.apply_storage_limit(9);
        faults.reset();
        EXPECT_EQ(file.config().storage_limit_gb, applied ? 9u : 7u);
        EXPECT_EQ(load_config(path, true), file.config());
        if (applied)
            break;
        EXPECT_THAT(error_of(applied), StartsWith("上限を保存できません: "));
    }
    EXPECT_GT(operation, 3);
}

TEST(CaptureSettings, TheDefaultsAreTheRecordersOwn) {
    EXPECT_EQ(capture_config_from_settings(core::default_recording_settings(), "VALORANT-Win64-Shipping.exe"),
              recorder::default_capture_config({}));
}

TEST(CaptureSettings, EverySettingReachesTheRecorder) {
    const core::RecordingSettings settings{.target = core::RecordingTarget::PrimaryMonitor,
                                           .codec = core::RecordingCodec::Av1,
                                           .audio = {.game = true, .discord = false, .microphone = true},
                                           .quality = {core::RecordingResolution::P2160, 120, 100'000}};
    const recorder::CaptureConfig expected{
        .audio_sources = {{"VALORANT", "game.exe"}, {"マイク", "mic:default"}},
        .width = 3840,
        .height = 2160,
        .fps = 120,
        .bitrate_kbps = 100'000,
        .gop_frames = 120,
        .codec = recorder::VideoCodec::Av1};
    EXPECT_EQ(capture_config_from_settings(settings, "game.exe"), expected);
}

TEST(CaptureSettings, OnlyUnwantedDeathmatchesAreKeptOut) {
    const struct {
        std::vector<MatchMode> wanted;
        std::optional<std::string> game_mode;
        bool recorded;
    } cases[] = {
        {{}, std::nullopt, true},
        {{}, "BombGameMode", true},
        {{MatchMode::Other}, "DeathmatchGameMode", true},
        {{MatchMode::Deathmatch}, "DeathmatchGameMode", true},
        {{MatchMode::Deathmatch}, "HURMGameMode", false},
        {{MatchMode::TeamDeathmatch}, "HURMGameMode", true},
        {{MatchMode::TeamDeathmatch}, "DeathmatchGameMode", false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(match_mode_gate(row.wanted, row.game_mode), row.recorded) << &row - cases;
}

TEST(Status, ItsJsonHasNullsAndNoInternals) {
    json::Value value = json::to_value(DesktopStatus{.storage = {.change_count = 3}, .av1_available = true});
    EXPECT_EQ(value.as_object()->erase("settings"), 1u);
    EXPECT_EQ(
        json::to_compact(value),
        R"({"ffmpeg_note":null,"finishing":0,"game_running":false,"killreel_discord":true,)"
        R"("quitting":false,"recording":false,"save_dir":"","storage":{"active_bytes":0,)"
        R"("cleanup_problem":null,"free_bytes":null,"limit_gb":0,"mode_filter_retained_count":0,)"
        R"("mode_filter_retry_errors":[],"revision":0,"used_bytes":null,"warning":null},"warnings":[]})");
}

} // namespace
} // namespace quorvine::desktop
