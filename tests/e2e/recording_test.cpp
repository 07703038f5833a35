#include "base/numbers.hpp"
#include "base/text.hpp"
#include "core/recording_files.hpp"
#include "core/recording_settings.hpp"
#include "detector/log_lines.hpp"
#include "platform/files.hpp"
#include "scratch/linux/open_files.hpp"
#include "scratch/linux/running_game.hpp"
#include "scratch/linux/sound_server.hpp"
#include "scratch/linux/virtual_display.hpp"
#include "support/dashboard_client.hpp"
#include "support/linux/busy_machine.hpp"
#include "support/linux/file_call_trace.hpp"
#include "support/linux/media_probe.hpp"
#include "support/linux/picture_clock.hpp"
#include "support/linux/read_only_folder.hpp"
#include "support/running_app.hpp"
#include "json/json.hpp"

namespace quorvine::test {
namespace {

using namespace std::chrono_literals;
using core::RecordingMeta;
using standin::has_file_open;
using standin::RunningGame;
using standin::SoundServer;
using standin::VirtualDisplay;
using testing::ElementsAre;

class Recording : public testing::Test {
protected:
    Recording() {
        profile.environment.merge(display->environment());
        profile.environment.merge(sound.environment());
        const core::RecordingSettings settings{.modes = {core::MatchMode::Competitive},
                                               .quality = {core::RecordingResolution::P540, 15, 1000}};
        profile.write_config({{"recording", json::to_value(settings)}});
    }

    void start_game(std::vector<std::string> flags) {
        flags.insert(flags.end(), {"--window", "320x180", "--colour", "336699"});
        game.emplace(std::move(flags), profile.environment, profile.game_process);
    }

    /// Until the recording under way has its first second on the disk.
    void wait_for_video() const {
        const auto has_fragment = [&](const platform::DirectoryEntry& entry) {
            return entry.name.ends_with(".recording.mp4") &&
                   count_fragments(profile.save_dir() / entry.name) > 0;
        };
        ASSERT_TRUE(eventually([&] {
            const auto entries = platform::list_directory(profile.save_dir());
            return entries && std::ranges::any_of(*entries, has_fragment);
        }));
    }

    /// The newest record, once there are `count`.
    RecordingMeta wait_for_record(std::size_t count) const {
        std::vector<RecordingMeta> records;
        EXPECT_TRUE(eventually([&] {
            records = core::load_recent_recordings(profile.save_dir());
            return records.size() >= count;
        }));
        EXPECT_EQ(records.size(), count);
        EXPECT_EQ(records.at(0).status, "完了") << records[0].error.value_or("");
        return records[0];
    }

    Path video_of(const RecordingMeta& record) const { return profile.save_dir() / record.file; }

    std::optional<VirtualDisplay> display{std::in_place};
    SoundServer sound;
    Profile profile;
    std::optional<RunningGame> game;
};

TEST_F(Recording, AMatchIsRecordedFromItsStartUntilAfterItsEnd) {
    RunningApp app(profile, {"--no-window", "--post-match-ms", "2000"});
    start_game({"--map", "Bonsai", "--match-id", match_id, "--loading", "0", "--menu",
                profile.folder / "begin", "--match", profile.folder / "end"});
    ASSERT_TRUE(eventually([&] { return has_file_open(app.process(), profile.game_log()); }));
    profile.folder.write("begin", "");
    wait_for_video();
    const auto ended = std::chrono::steady_clock::now();
    profile.folder.write("end", "");

    const RecordingMeta record = wait_for_record(1);
    EXPECT_GE(std::chrono::steady_clock::now() - ended, 2s);
    EXPECT_EQ(record.stop_reason, "試合終了");
    EXPECT_FALSE(record.mid_match);
    EXPECT_EQ(record.captured_by, core::CapturedBy(core::CapturedLoggedOut{}));
    EXPECT_EQ(record.match.id, match_id);
    EXPECT_EQ(record.match.map, "Bonsai");
    EXPECT_EQ(record.match.mode, "BombGameMode");
    EXPECT_TRUE(record.match.loading_at && record.match.ingame_at && record.match.ended_at);
    EXPECT_EQ(record.tracks.at(0), (core::TrackMeta{"VALORANT", true}));
    EXPECT_THAT(probe(video_of(record), "v", "stream=codec_name,height"), ElementsAre("h264,540"));
    EXPECT_EQ(std::ssize(decode_colours(video_of(record))), record.frames);
    EXPECT_GT(tone_level(decode_track(video_of(record), 1), 440), 0.1);
    EXPECT_EQ(app.quit(), 0);
}

// A machine that cannot keep up with the recording holds pictures rather than letting them run ahead of the
// sound: with every core taken from the match's start to its end, each stream ends with the match and the
// picture keeps to the game's clock.
TEST_F(Recording, AMatchRecordedOnABusyMachineKeepsItsPictureWithItsSoundAndTheClock) {
    // At the usual 720p60, which a busy machine cannot keep up with.
    profile.write_config(
        {{"recording", json::to_value(core::RecordingSettings{.modes = {core::MatchMode::Competitive}})}});
    RunningApp app(profile, {"--no-window", "--post-match-ms", "1000"});
    start_game({"--clock", "on", "--match-id", match_id, "--loading", "0", "--menu", profile.folder / "begin",
                "--match", "12.5"});
    ASSERT_TRUE(eventually([&] { return has_file_open(app.process(), profile.game_log()); }));
    std::optional<BusyMachine> busy(std::in_place);
    profile.folder.write("begin", "");
    const RecordingMeta record = wait_for_record(1);
    busy.reset();

    std::vector<double> lengths;
    for (const std::string& length : probe(video_of(record), "", "stream=duration"))
        lengths.push_back(parse_double(length).value_or(0));
    ASSERT_GE(lengths.size(), 2U);
    EXPECT_LE(std::ranges::max(lengths) - std::ranges::min(lengths), 0.25) << testing::PrintToString(lengths);
    EXPECT_NEAR(record.duration_sec, lengths[0], 0.001);
    EXPECT_GT(record.duration_sec, 12);

    const std::vector<ClockedPicture> pictures = read_picture_clock(video_of(record));
    EXPECT_EQ(std::ssize(pictures), record.frames);
    std::vector<double> leads;
    for (const ClockedPicture& picture : pictures)
        leads.push_back(picture.clock - picture.time);
    std::ranges::sort(leads);
    const double usual = leads[leads.size() / 2];
    // The game itself may draw late now and then on such a machine.
    const auto on_the_clock =
        std::ranges::count_if(leads, [&](double lead) { return std::abs(lead - usual) <= 0.25; });
    EXPECT_GE(on_the_clock, std::ssize(leads) * 95 / 100)
        << "from " << leads.front() - usual << " to " << leads.back() - usual << " s off the clock";
    EXPECT_NEAR(clock_over_video(pictures, 1, lengths[0] - 1), 1, 0.05);
    EXPECT_EQ(app.quit(), 0);
}

// What a power cut can take is what was never flushed: the growing video at an interval, and the
// finished one before its name and its record say so.
TEST_F(Recording, TheVideoIsFlushedWhileItGrowsAndBeforeItsRecordSaysFinished) {
    profile.append_to_game_log(match_begins);
    start_game({"--log", "none"});
    test::FileCallTrace trace;
    RunningApp app(profile, {"--no-window", "--post-match-ms", "1000"});
    const auto has_seconds = [&](int seconds) {
        const auto entries = platform::list_directory(profile.save_dir());
        return entries && std::ranges::any_of(*entries, [&](const platform::DirectoryEntry& entry) {
                   return entry.name.ends_with(".recording.mp4") &&
                          count_fragments(profile.save_dir() / entry.name) >= seconds;
               });
    };
    ASSERT_TRUE(eventually([&] { return has_seconds(4); }));
    profile.append_to_game_log(match_ends);
    const RecordingMeta record = wait_for_record(1);
    EXPECT_EQ(app.quit(), 0);
    const std::vector<test::FileCall> calls = trace.stop();

    const core::RecordingPaths paths =
        core::recording_paths_for_stem(profile.save_dir(), strip_suffix(record.file, ".mp4").value());
    // One flush at least while it grew, and one before its name, through the handle that its lock has held
    // since before the first write.
    EXPECT_TRUE(test::made_in_order(calls, {{"fdatasync", paths.recording_mp4},
                                            {"fsync", paths.recording_mp4},
                                            {"rename", paths.final_mp4},
                                            {"fsync", profile.save_dir()},
                                            {"rename", paths.final_json},
                                            {"fsync", profile.save_dir()}}));
}

TEST_F(Recording, EachInterruptionEndsTheRecordingWithItsReason) {
    profile.append_to_game_log(match_begins);
    start_game({"--log", "none"});
    RunningApp app(profile);
    wait_for_video();

    must(platform::remove_file(profile.game_log()));
    profile.append_to_game_log(direct_match_begins("DeathmatchGameMode") + match_ends);
    const RecordingMeta joined = wait_for_record(1);
    EXPECT_TRUE(joined.mid_match);
    EXPECT_EQ(joined.match.id, match_id);
    EXPECT_EQ(joined.stop_reason, "ログが作り直された");

    // The unwanted deathmatch would be a record in between.
    profile.append_to_game_log(direct_match_begins("BombGameMode"));
    wait_for_video();
    game.reset();
    const RecordingMeta cut = wait_for_record(2);
    EXPECT_EQ(cut.match.mode, "BombGameMode");
    EXPECT_EQ(cut.stop_reason, "ゲーム終了");

    must(platform::remove_file(profile.game_log()));
    start_game({"--menu", "0", "--pregame", "0", "--match", "inf"});
    wait_for_video();
    EXPECT_EQ(app.quit(), 0);
    EXPECT_EQ(wait_for_record(3).stop_reason, "アプリ終了");
}

TEST_F(Recording, ALostDisplayEndsTheRecordingAtOnceAndKeepsWhatItHas) {
    // The game shows no window, so that it outlives the display while its match goes on.
    const core::RecordingSettings settings{.target = core::RecordingTarget::PrimaryMonitor,
                                           .modes = {core::MatchMode::Competitive},
                                           .audio = {.game = false, .discord = false},
                                           .quality = {core::RecordingResolution::P540, 15, 1000}};
    profile.write_config({{"recording", json::to_value(settings)}});
    RunningApp app(profile);
    const DashboardClient dashboard(app);
    game.emplace(
        std::vector<std::string>{"--window", "none", "--menu", "0", "--pregame", "0", "--match", "inf"},
        profile.environment, profile.game_process);
    wait_for_video();
    const auto shown = [&] { return dashboard.get("/api/desktop")["recording"]; };
    ASSERT_EQ(shown()["recording"], true);

    display.reset();
    ASSERT_TRUE(eventually([&] { return shown()["recording"] == false; }));
    const json::Value status = shown();
    EXPECT_EQ(status["game_running"], true);
    EXPECT_EQ(status["finishing"], 0);
    EXPECT_THAT(status["warnings"][0].as_string().value_or(""),
                testing::StartsWith("録画が途中で止まった: 画面の取り込み: "));
    const std::vector<RecordingMeta> records = core::load_recent_recordings(profile.save_dir());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].status, "失敗");
    EXPECT_THAT(records[0].error.value_or(""), testing::StartsWith("画面の取り込み: "));
    EXPECT_FALSE(records[0].stop_reason);
    EXPECT_GT(records[0].frames, 0);
    EXPECT_EQ(std::ssize(decode_colours(video_of(records[0]))), records[0].frames);

    // Nothing more is recorded of that match.
    game.reset();
    ASSERT_TRUE(eventually([&] { return shown()["game_running"] == false; }));
    EXPECT_EQ(core::load_recent_recordings(profile.save_dir()).size(), 1u);
    EXPECT_EQ(app.quit(), 0);
}

TEST_F(Recording, ASignalFinishesTheRecordingAndAKillLeavesItToTheNextStart) {
    profile.append_to_game_log(match_begins);
    start_game({"--log", "none"});
    {
        RunningApp app(profile);
        wait_for_video();
        app.process().terminate();
        EXPECT_EQ(app.wait_for_exit(), 0);
        EXPECT_EQ(wait_for_record(1).stop_reason, "アプリ終了");
    }
    {
        const RunningApp killed(profile);
        wait_for_video();
    }
    game.reset();
    const RunningApp app(profile);
    ASSERT_TRUE(eventually([&] { return core::load_recent_recordings(profile.save_dir()).size() == 2; }));
    const RecordingMeta recovered = core::load_recent_recordings(profile.save_dir())[0];
    EXPECT_EQ(recovered.status, "中断");
    // As long as what plays of it.
    const std::int64_t frames = std::ssize(decode_colours(video_of(recovered)));
    EXPECT_GT(frames, 0);
    EXPECT_EQ(recovered.frames, frames);
    EXPECT_DOUBLE_EQ(recovered.duration_sec, static_cast<double>(frames) / 15);
}

// A save folder that cannot be used is told of once, by its name and what is wrong with it, and never as a
// recording that stopped or could not be finished: none began.
TEST_F(Recording, ASaveFolderThatCannotBeUsedIsToldOfOnceByNameAndCause) {
    const std::string folder = to_utf8(profile.save_dir());
    const std::pair<std::string, std::string> causes[] = {
        {"file", "保存先を作れない: " + folder + " がフォルダーではなくファイルになっている"},
        {"read-only", "保存先に書き込めないので録画しない: " + folder + " は読み取り専用"},
    };
    for (const auto& [cause, told] : causes) {
        std::optional<ReadOnlyFolder> read_only;
        must(platform::remove_tree(profile.save_dir()));
        if (cause == "file") {
            profile.folder.write("home/Videos/quorvine", "");
        } else {
            must(platform::create_folders(profile.save_dir()));
            read_only.emplace(profile.save_dir());
        }
        profile.append_to_game_log(match_begins);
        start_game({"--log", "none"});
        RunningApp app(profile);
        const DashboardClient dashboard(app);
        const auto shown = [&] { return dashboard.get("/api/desktop")["recording"]; };
        const auto warnings = [&] {
            const json::Value status = shown();
            std::vector<std::string> texts;
            for (const json::Value& warning : status["warnings"].items())
                texts.push_back(warning.as_string().value_or(""));
            return texts;
        };
        // Once the match has begun and the application has done with it, whatever it had to say is said.
        ASSERT_TRUE(eventually([&] {
            const json::Value status = shown();
            return status["game_running"] == true && status["recording"] == false &&
                   status["finishing"] == 0 && std::ranges::count(warnings(), told) > 0;
        })) << cause
            << ": " << json::to_compact(shown());
        profile.append_to_game_log(match_ends);
        game.reset();
        ASSERT_TRUE(eventually([&] { return shown()["game_running"] == false; }));
        EXPECT_THAT(warnings(), ElementsAre(told)) << cause;
        EXPECT_EQ(app.quit(), 0);
        EXPECT_TRUE(core::load_recent_recordings(profile.save_dir()).empty()) << cause;
        must(platform::remove_file(profile.game_log()));
    }
}

// On a file system that cannot flush a folder the match is finished all the same, and told once.
TEST_F(Recording, AFolderThatCannotBeFlushedStillEndsTheMatchFinished) {
    profile.environment["LD_PRELOAD"] =
        to_utf8(built_program("libunflushable_folders").replace_extension(".so"));
    ASSERT_TRUE(platform::is_file(profile.environment["LD_PRELOAD"]));
    profile.append_to_game_log(match_begins);
    start_game({"--log", "none"});
    RunningApp app(profile, {"--no-window", "--post-match-ms", "1000"});
    const DashboardClient dashboard(app);
    wait_for_video();
    profile.append_to_game_log(match_ends);
    const RecordingMeta record = wait_for_record(1);
    EXPECT_GT(record.duration_sec, 0);
    EXPECT_EQ(record.status, "完了");

    // The player hears of the save folder once, however often it was flushed, and in the same warning as
    // every other folder of the disk, as one that has no flush.
    const auto warnings_of_the_folder = [&] {
        const json::Value status = dashboard.get("/api/desktop")["recording"];
        std::vector<std::string> told;
        if (const json::Array* warnings = status["warnings"].as_array())
            for (const json::Value& warning : *warnings)
                if (const std::vector<std::string_view> lines = split_lines(warning.as_string().value_or(""));
                    std::ranges::find(lines, to_utf8(profile.save_dir())) != lines.end())
                    told.emplace_back(*warning.as_string());
        return told;
    };
    ASSERT_TRUE(eventually([&] { return !warnings_of_the_folder().empty(); }));
    const std::vector<std::string> told = warnings_of_the_folder();
    ASSERT_EQ(told.size(), 1u) << testing::PrintToString(told);
    EXPECT_TRUE(
        told[0].starts_with("次のフォルダーのあるディスクは、ディスクへの書き出しに対応していません。"))
        << told[0];
    // The data folder's parent too, whose flush the start made when it made the data folder, before the
    // status that tells of it existed.
    const std::vector<std::string_view> lines = split_lines(told[0]);
    for (const Path& folder : {profile.data_folder(), profile.data_folder().parent_path()})
        EXPECT_EQ(std::ranges::count(lines, to_utf8(folder)), 1) << told[0];
    EXPECT_EQ(app.quit(), 0);

    // No live record is left for the next start to close as interrupted.
    for (const platform::DirectoryEntry& entry : must(platform::list_directory(profile.save_dir())))
        EXPECT_FALSE(entry.name.ends_with(".recording.json")) << entry.name;
    const std::string refusal =
        to_utf8(profile.save_dir()) + " のファイルシステムはディスクへの書き出しに対応していません";
    std::size_t refusals = 0;
    for (const std::string_view line : split_lines(app.errors()))
        refusals += line.starts_with(refusal);
    EXPECT_EQ(refusals, 1u) << app.errors();
}

} // namespace
} // namespace quorvine::test
