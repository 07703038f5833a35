/*
 * Runs the recording engine against scripted recorders, so that no screen is captured and the test
 * decides when and how a recorder ends. A start reaches the spawn hook, which writes a few bytes
 * as the video and hands back a handle; after a stop and an outcome, a finalize call turns the
 * recording into its final files and notices. The checks then read those notices and the save
 * folder, and some run the recovery of a next start over the same folder. The last test needs no
 * engine and checks how a save folder's error is worded.
 */
#include "base/text.hpp"
#include "core/recording_engine.hpp"
#include "core/recording_recovery.hpp"
#include "core/save_folder.hpp"
#include "platform/files.hpp"
#include "recorder/video_lock.hpp"
#include "support/testing.hpp"

#include <deque>

namespace quorvine::core {
namespace {

using recorder::CaptureOutcome;
using test::must;

/// A recorder that has ended once the test has given it an outcome.
class ScriptedHandle final : public RecordingHandle {
public:
    // Binds to the test's own optional, which is normally still empty here and is filled in later
    // to end the recorder.
    explicit ScriptedHandle(const std::optional<CaptureOutcome>& outcome) : outcome_(outcome) {}

    // The reason is dropped here, so a stop reason found in a saved record was kept by the engine
    // and not by the recorder.
    void stop(std::string) override {}
    bool is_finished() const override { return outcome_.has_value(); }
    // Throws std::bad_optional_access while there is no outcome, so asking for the result of a
    // recorder that has not ended fails the test instead of blocking it.
    CaptureOutcome wait() override { return outcome_.value(); }

private:
    // Must stay a reference: a copy taken at spawn would remain empty, and is_finished() would
    // never turn true.
    const std::optional<CaptureOutcome>& outcome_;
};

// The hooks capture this fixture and read its members at call time, so a test steers a running
// engine by assigning to outcomes or free_space.
class EngineTest : public testing::Test {
protected:
    EngineHooks hooks() {
        return {
            .spawn =
                [this](const recorder::CaptureConfig& config) {
                    must(platform::write_file(config.output_path, "video"));
                    // The new entry is empty, so the recorder counts as running. Entries follow
                    // the order of spawning: outcomes[0] belongs to the first recording,
                    // outcomes[1] to the second.
                    return std::make_unique<ScriptedHandle>(outcomes.emplace_back());
                },
            .free_space_probe = [this](const Path&) { return free_space; },
            .captured_by = [] { return CapturedByUser{"u"}; },
            .mode_gate = [](const std::optional<std::string>& mode) { return mode != "Unwanted"; },
        };
    }

    test::ScratchFolder folder;
    // A deque keeps references to its elements valid when it grows at the end. A vector could move
    // them and leave the earlier handles dangling.
    std::deque<std::optional<CaptureOutcome>> outcomes;
    // Exactly the limit, which still allows recording; one byte less stops it.
    Result<std::uint64_t> free_space = 10'000'000'000u;
    EngineNotices notices;
    // Declared last so that it is built after the members its hooks use and destroyed before them,
    // while the handles it owns still refer to outcomes. The folder "videos" does not exist yet at
    // this point, which lets a test put a file in its place.
    RecordingEngine engine{folder / "videos", {.window_process = "game.exe"}, hooks()};
};

TEST_F(EngineTest, RecordingsAreCollectedAsTheirRecordersEnd) {
    engine.start_recording({.id = "first"}, true, notices);
    engine.stop_recording("次の試合");
    engine.start_recording({.id = "second"}, false, notices);
    engine.stop_recording("試合終了");
    // Ends just the second recorder. The first has been stopped too but has no outcome, so it
    // stays among the finishing ones and gives no notice.
    outcomes[1] = CaptureOutcome{.tracks = {{"ゲーム", true}}, .frames = 60, .finalized = true};
    engine.finalize_finished_recordings(notices);

    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(engine.finishing_count(), 1u);
    const RecordingMeta record = load_recent_recordings(folder / "videos").at(0);
    EXPECT_EQ(std::get<RecordingFinished>(notices[0]).record, record);
    EXPECT_EQ(record.match.id, "second");
    EXPECT_EQ(record.status, "完了");
    EXPECT_EQ(record.stop_reason, "試合終了");
    EXPECT_EQ(record.tracks.at(0).label, "ゲーム");
    EXPECT_EQ(record.captured_by, CapturedBy(CapturedByUser{"u"}));

    // The first is still live on disk: a start leaves it while the engine holds its video, and closes it
    // once the engine has gone without finalising it, as after a crash.
    EXPECT_TRUE(recover_interrupted_recordings(folder / "videos").empty());
    // Assigning over the engine destroys the old one's state, and with it the hold on the first
    // video. The new engine gets another folder so that it has no part in "videos".
    engine = RecordingEngine(folder / "elsewhere", {}, hooks());
    EXPECT_EQ(recover_interrupted_recordings(folder / "videos").at(0).match.id, "first");
}

TEST_F(EngineTest, ARecorderThatEndsByItselfIsFinalisedAtOnceWithItsError) {
    engine.start_recording({.id = "lost"}, false, notices);
    // The recorder has no outcome yet, so this call must leave the recording active.
    engine.finalize_ended_recording(notices);
    ASSERT_TRUE(engine.active());

    outcomes[0] = CaptureOutcome{.error = "映像の書き込み: 書けない", .frames = 30, .finalized = true};
    // This collects recordings that were already stopped. One that ended unasked is still the
    // active one and waits for finalize_ended_recording().
    engine.finalize_finished_recordings(notices);
    ASSERT_TRUE(engine.active());
    engine.finalize_ended_recording(notices);
    EXPECT_FALSE(engine.active());
    EXPECT_EQ(engine.finishing_count(), 0u);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(std::get<EngineWarning>(notices[0]).text, "録画が途中で止まった: 映像の書き込み: 書けない");
    const RecordingMeta record = load_recent_recordings(folder / "videos").at(0);
    EXPECT_EQ(std::get<RecordingFinished>(notices[1]).record, record);
    EXPECT_EQ(record.match.id, "lost");
    EXPECT_EQ(record.status, "失敗");
    EXPECT_EQ(record.frames, 30);
    // Nobody called stop_recording(), so there is no reason to save; the error is told by the
    // warning that comes before the finished notice.
    EXPECT_FALSE(record.stop_reason);
    EXPECT_TRUE(platform::is_file(folder / "videos" / record.file));
}

TEST_F(EngineTest, TheOutcomeDecidesTheStatus) {
    // Emptiness outranks an error, an error outranks a finalized video, and an outcome that is
    // neither finalized nor in error still counts as failed.
    const std::pair<CaptureOutcome, const char*> cases[] = {
        {{.error = "e", .empty = true}, "空"}, {{.error = "e", .finalized = true}, "失敗"}, {{}, "失敗"}};
    for (const auto& [outcome, status] : cases) {
        engine.start_recording({}, false, notices);
        engine.stop_recording("");
        // Each round spawns one more recorder, so the entry of this round is the last one; the
        // same holds for its notice below.
        outcomes.back() = outcome;
        engine.finalize_finished_recordings(notices);
        EXPECT_EQ(std::get<RecordingFinished>(notices.back()).record.status, status);
    }
}

// The pages of a refused flush may be gone while the disk calls them clean, so the recording is finished in
// the library and its live record stays for the next start, which checks the video.
TEST_F(EngineTest, AVideoWhoseFlushTheDiskRefusedIsLeftForTheNextStartsCheck) {
    engine.start_recording({.id = "refused"}, false, notices);
    const RecordingPaths paths = engine.active()->paths;
    engine.stop_recording("試合終了");
    // A refused flush does not change the status: with no error and a finalized video the
    // recording still ends as "完了".
    outcomes[0] = CaptureOutcome{.frames = 60, .finalized = true, .flush_refusal = "Input/output error"};
    engine.finalize_finished_recordings(notices);

    EXPECT_EQ(std::get<RecordingFinished>(notices.at(0)).record.status, "完了");
    EXPECT_TRUE(platform::path_exists(paths.recording_json));
    EXPECT_TRUE(platform::is_file(paths.final_mp4));
    // Nothing is reported as recovered, because the final record already exists; what the call
    // does shows in the live record going away.
    EXPECT_TRUE(recover_interrupted_recordings(folder / "videos").empty());
    EXPECT_FALSE(platform::path_exists(paths.recording_json));
    EXPECT_EQ(load_recent_recordings(folder / "videos").at(0).status, "完了");
}

// A recorder that failed before its encoder wrote a byte leaves no empty video in the library, and one that
// saw no picture leaves none at all.
TEST_F(EngineTest, AVideoThatNothingWasWrittenIntoGoes) {
    const std::pair<CaptureOutcome, std::string_view> cases[] = {
        {{.error = "画面の取り込みの開始: broken"}, ""},
        {{.empty = true}, "header"},
    };
    for (const auto& [outcome, written] : cases) {
        // A folder for each case, since the checks below count what is left in it.
        const test::ScratchFolder save_dir;
        EngineHooks writing = hooks();
        writing.spawn = [&, written = written](const recorder::CaptureConfig& config) {
            // The engine has made the file before the spawn, so the bytes are appended to it. With
            // "" it stays at zero length, while "header" shows that an empty outcome removes even
            // a video that holds bytes.
            must(platform::write_file(config.output_path, written, platform::OpenMode::Append));
            // The outcome is given at the spawn, so this recorder has ended from the start.
            return std::make_unique<ScriptedHandle>(outcomes.emplace_back(outcome));
        };
        RecordingEngine alone(save_dir.path(), {}, writing);
        alone.start_recording({}, false, notices);
        alone.stop_recording("");
        alone.finalize_finished_recordings(notices);
        // The record stays in the library but names no video.
        EXPECT_EQ(std::get<RecordingFinished>(notices.back()).record.file, "") << written;
        ASSERT_EQ(save_dir.files().size(), 1U);
        EXPECT_THAT(save_dir.files()[0], testing::EndsWith(".json"));
    }
}

TEST_F(EngineTest, TooLittleSpaceStopsAndRefusesRecordings) {
    engine.start_recording({}, false, notices);
    engine.watch_free_space();
    ASSERT_TRUE(engine.active());

    free_space = 9'999'999'999u;
    engine.watch_free_space();
    EXPECT_EQ(engine.storage_warning(), "保存先の空き容量が 10 GB を下回ったため録画を停止しました。");

    // Free space that cannot be read refuses the start, just as too little would, though with its
    // own message.
    free_space = fail("gone");
    engine.start_recording({}, false, notices);
    EXPECT_EQ(engine.storage_warning(), "保存先の空き容量を確認できなかったため録画を開始できませんでした。");
    EXPECT_FALSE(engine.active());
    // Storage trouble is told through storage_warning() and not as a notice. The stopped recorder
    // was never given an outcome, so it adds none either.
    EXPECT_TRUE(notices.empty());
}

TEST_F(EngineTest, AnUnwantedModeIsSilentButAnUnusableFolderWarnsOnceByName) {
    const std::string in_the_way = to_utf8(folder / "videos") + " がフォルダーではなくファイルになっている";
    folder.write("videos", "a file in the folder's place");
    // A file already blocks the folder here, so the silence shows that an unwanted mode ends the
    // start before the folder can cause a warning.
    engine.start_recording({.mode = "Unwanted"}, false, notices);
    EXPECT_TRUE(notices.empty());

    // However often it is found, until a recording gets going there.
    for (int round = 0; round < 2; ++round) {
        // The first of three calls that meet the same obstacle: it warns, and the two starts after
        // it add nothing, which leaves one notice.
        engine.open_save_dir(notices);
        engine.start_recording({}, false, notices);
        engine.start_recording({}, false, notices);
        EXPECT_FALSE(engine.active());
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(std::get<EngineWarning>(notices[0]).text, "保存先を作れない: " + in_the_way);

        notices.clear();
        must(platform::remove_file(folder / "videos"));
        // A start that succeeds makes the folder trouble news again, so the second round expects
        // its warning anew.
        engine.start_recording({}, false, notices);
        EXPECT_TRUE(engine.active());
        engine.stop_recording("");
        // Windows keeps the name of a video whose lock the engine holds until the recording is final.
        outcomes.back() = CaptureOutcome{};
        engine.finalize_finished_recordings(notices);
        notices.clear();
        must(platform::remove_tree(folder / "videos"));
        folder.write("videos", "");
    }
    // Here a start meets the obstacle first, not open_save_dir(), so the text also says that
    // nothing is recorded.
    engine.start_recording({}, false, notices);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(std::get<EngineWarning>(notices[0]).text, "保存先を作れないので録画しない: " + in_the_way);
}

TEST_F(EngineTest, ARecordingThatCannotBeFinalisedIsNamedEvenWithoutItsVideo) {
    engine.start_recording({}, false, notices);
    const RecordingPaths paths = engine.active()->paths;
    engine.stop_recording("");
    must(platform::remove_file(paths.recording_mp4));
    // A folder under the final record's name keeps the record from being saved there, which makes
    // the finalizing fail.
    must(platform::create_folders(paths.final_json));
    outcomes[0] = CaptureOutcome{.error = "出力ファイルを開く: 開けない"};
    engine.finalize_finished_recordings(notices);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_THAT(std::get<EngineWarning>(notices[0]).text,
                testing::StartsWith("録画を確定できない（" + file_name_of(paths.final_mp4) + "）: "));
}

/// A recorder that has ended, and tells what it saw of its video's lock when it went.
class WatchingHandle final : public RecordingHandle {
public:
    explicit WatchingHandle(std::function<void()> on_end) : on_end_(std::move(on_end)) {}
    // Runs when the engine lets go of the handle, so the callback sees the folder and the lock as
    // they are at that moment.
    ~WatchingHandle() override { on_end_(); }

    void stop(std::string) override {}
    bool is_finished() const override { return true; }
    CaptureOutcome wait() override { return {.frames = 1, .finalized = true}; }

private:
    std::function<void()> on_end_;
};

// Another instance's start takes an unlocked video beside a live record for an interrupted recording, and a
// live record without its video for one that made none.
TEST(Engine, HoldsTheVideosLockFromBeforeItsLiveRecordUntilItsRecordIsFinal) {
    const test::ScratchFolder folder;
    std::vector<std::string> seen_at_spawn;
    bool locked_at_spawn = false;
    std::vector<std::string> seen_at_end;
    bool locked_at_end = false;
    Path final_mp4;
    RecordingEngine engine(
        folder.path(), {},
        {.spawn =
             [&](const recorder::CaptureConfig& config) {
                 seen_at_spawn = folder.files();
                 // Taking the lock must fail here, as the engine already holds it when the
                 // recorder is spawned.
                 locked_at_spawn = !recorder::VideoLock::take(config.output_path);
                 EXPECT_TRUE(config.output_made);
                 must(platform::write_file(config.output_path, "video", platform::OpenMode::Append));
                 return std::make_unique<WatchingHandle>([&] {
                     seen_at_end = folder.files();
                     // Reads final_mp4 when the handle goes, long after the spawn, so the test has
                     // to fill it in before it finalizes.
                     locked_at_end = !recorder::VideoLock::take(final_mp4);
                 });
             },
         .free_space_probe = [](const Path&) { return std::uint64_t{20'000'000'000}; }});
    EngineNotices notices;
    engine.start_recording({}, false, notices);
    const RecordingPaths paths = engine.active()->paths;
    final_mp4 = paths.final_mp4;
    const std::string stem(strip_suffix(file_name_of(paths.final_mp4), ".mp4").value());
    EXPECT_THAT(seen_at_spawn, testing::ElementsAre(stem + ".recording.json", stem + ".recording.mp4"));
    EXPECT_TRUE(locked_at_spawn);
    engine.stop_recording("");
    engine.finalize_finished_recordings(notices);
    // When the recorder goes, the files already bear their final names and the live record is
    // gone, yet the lock is still held; it is free once the finalize call has returned.
    EXPECT_THAT(seen_at_end, testing::ElementsAre(stem + ".json", stem + ".mp4"));
    EXPECT_TRUE(locked_at_end);
    EXPECT_TRUE(recorder::VideoLock::take(paths.final_mp4));
    EXPECT_EQ(folder.read(stem + ".mp4"), "video");
}

TEST(SaveFolder, IsDescribedByNameAndCause) {
    const test::ScratchFolder folder;
    folder.write("file", "");
    const std::string path = to_utf8(folder.path());
    const std::string file = to_utf8(folder / "file");
    // The kind of error picks the wording, and an error without a kind is told by its own message.
    // For "file/a/b" the text names "file", the part of the path that is in the way, and not the
    // whole path.
    const std::tuple<Path, Error, std::string> cases[] = {
        {folder / "file", Error{"File exists (os error 17)", ErrorKind::AlreadyExists},
         file + " がフォルダーではなくファイルになっている"},
        {folder / "file" / "a" / "b", Error{"Not a directory (os error 20)", ErrorKind::NotFound},
         file + " がフォルダーではなくファイルになっている"},
        {folder.path(), Error{"Read-only file system (os error 30)", ErrorKind::ReadOnly},
         path + " は読み取り専用"},
        {folder / "new", Error{"Permission denied (os error 13)", ErrorKind::PermissionDenied},
         to_utf8(folder / "new") + " に書き込む権限がない"},
        {folder.path(), Error{"Sharing violation (os error 32)", ErrorKind::InUse},
         path + " のファイルをほかのプログラムが開いている"},
        {folder.path(), Error{"Input/output error (os error 5)"}, path + ": Input/output error (os error 5)"},
    };
    for (const auto& [save_dir, error, told] : cases)
        EXPECT_EQ(describe_save_folder_error(save_dir, error), told) << error.message;
}

} // namespace
} // namespace quorvine::core
