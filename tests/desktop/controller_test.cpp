/*
 * Takes a `Controller` through matches, crashes, disk trouble and setting changes, with a scratch
 * file as the game log and fixture fields as game, disk space and recorder. Most tests use one
 * thread: `play` appends log lines, moves a made-up clock and runs one turn, after which the test
 * reads `shared.status` and the records on disk. Setting changes go through `shared.commands`
 * instead and are answered inside `Controller::run`, which returns after a `Quit`. A test calls it
 * either on a thread of its own or directly, with the `Quit` queued beforehand.
 */
#include "base/text.hpp"
#include "desktop/controller.hpp"
#include "desktop/fake_shell.hpp"
#include "detector/log_lines.hpp"
#include "platform/file_faults.hpp"
#include "platform/files.hpp"
#include "platform/thread.hpp"
#include "support/testing.hpp"

#include <atomic>
#include <set>

namespace quorvine::desktop {
namespace {

using namespace std::chrono_literals;
using namespace test;
using testing::ElementsAre;
using testing::StartsWith;

/// Ends as soon as it is stopped, unless the test holds it back, and by itself once the test breaks it.
class ObedientRecorder final : public core::RecordingHandle {
public:
    // Keeps references to the fixture's flags, so setting one acts on recorders that are already
    // running as well as on later ones.
    ObedientRecorder(const std::atomic<bool>& stuck, const std::atomic<bool>& broken)
        : stuck_(stuck), broken_(broken) {}

    void stop(std::string) override { stopped_ = true; }
    // A broken recorder counts as finished without having been stopped, and even while `stuck` is
    // set. Otherwise it takes a stop, and then the release of `stuck`.
    bool is_finished() const override { return (stopped_ && !stuck_) || broken_; }
    // Returns at once, with an outcome that depends on `broken` at the time of the call. A test
    // may therefore clear the flag only after the turn that collects the recorder. Both outcomes
    // are finalized, so a failed recording still has a usable file.
    recorder::CaptureOutcome wait() override {
        if (broken_)
            return {.error = "映像の書き込み: 書けない", .frames = 1, .finalized = true};
        return {.frames = 1, .finalized = true};
    }

private:
    const std::atomic<bool>& stuck_;
    const std::atomic<bool>& broken_;
    std::atomic<bool> stopped_ = false;
};

/// Whether a warning names the folder on a line of its own.
bool names_folder(const std::string& warning, const Path& folder) {
    // Whole lines are compared because one folder's path may begin with another's: a warning that
    // names `X/videos` also contains `X`, but does not name it.
    return std::ranges::any_of(split(warning, "\n"),
                               [&](std::string_view line) { return line == to_utf8(folder); });
}

class ControllerTest : public testing::Test {
protected:
    /// The turns of `Controller::run` come this often, so a test that waits for one must ask for less.
    explicit ControllerTest(std::chrono::milliseconds turn = 1h)
        : shared{.options = {.waits = {.turn = turn, .quit_limit = 100ms}},
                 .shell = shell,
                 .account = account::new_account_state({.library_root = folder / "library"})} {}

    // May be called a second time to play a restart: `emplace` destroys the old controller and
    // builds a new one over the same log, config path and save folder. The turn at the end lets
    // the controller see the game before the test goes on.
    void start() {
        shared.status.lock()->show_config(config);
        const auto spawn = [this](const recorder::CaptureConfig& capture) {
            captures.push_back(capture);
            // These 5 bytes are what the tests later find as the size of a recording. The write
            // needs the save folder to be there, so the controller must have made it before it
            // spawns a recorder.
            must(platform::write_file(capture.output_path, "video"));
            return std::make_unique<ObedientRecorder>(stuck, broken);
        };
        const ControllerHooks hooks{
            .engine = {.spawn = spawn, .free_space_probe = [this](const Path&) { return free_space; }},
            .game_probe = [this] { return game_running.load(); }};
        controller.emplace(shared, ConfigFile(folder / "config.json", config), folder / "game.log", hooks);
        play("");
    }

    /// One turn, after the game has logged the lines.
    void play(std::string_view lines, std::chrono::milliseconds later = 0ms) {
        // Appends, as a running game does, and before the turn, so that the same turn reads the
        // lines.
        must(platform::write_file(folder / "game.log", lines, platform::OpenMode::Append));
        // The clock moves by `later` and nothing else. With the default of zero, time stands still
        // between turns, which lets a test hit a deadline to the millisecond.
        controller->run_turn(now += later);
    }

    std::future<Result<void>> request(SettingChange change) {
        ChangeRequest request{std::move(change)};
        // The future must be taken before the request is moved into the queue. It becomes ready
        // once `run` has dealt with the request, so waiting for it before that would hang a test
        // that has no controller thread.
        std::future<Result<void>> reply = request.reply.get_future();
        shared.commands.send(std::move(request));
        return reply;
    }

    // The `Quit` goes behind what is already queued, so earlier requests are answered before `run`
    // returns.
    void run_until_quit() {
        shared.commands.send(Quit{});
        controller->run();
    }

    DesktopStatus status() const { return shared.status.copy(); }
    // Reads from disk and throws if there is no record. A recording that is still live is passed
    // over: while a second match is being recorded, this gives the first.
    core::RecordingMeta newest() const { return core::load_recent_recordings(config.save_dir).at(0); }

    ScratchFolder folder;
    FakeShell shell;
    Shared shared;
    AppConfig config{.save_dir = folder / "videos"};
    std::atomic<bool> game_running = true;
    // Exactly the 10 GB limit, at which recording is still allowed. One byte less stops it.
    std::uint64_t free_space = 10'000'000'000;
    std::atomic<bool> stuck = false;
    std::atomic<bool> broken = false;
    std::vector<recorder::CaptureConfig> captures;
    MatchFollower::Instant now = std::chrono::steady_clock::now();
    // Declared last and so destroyed first, while the flags, hooks' data and shared state that it
    // refers to still exist.
    std::optional<Controller> controller;
};

TEST_F(ControllerTest, AMatchIsRecordedUntilFifteenSecondsAfterItsEnd) {
    shared.status.lock()->storage.used_bytes = 5000;
    start();
    play(match_begins);
    EXPECT_EQ(status().storage.active_bytes, 5u);
    play(match_ends, 30min);
    // The tail is counted from the turn that saw the end of the match. At 14,999 ms the recording
    // still runs, and the 1 ms of the next turn completes the 15 seconds.
    play("", 14'999ms);
    EXPECT_TRUE(status().recording);

    // The recorder is told to stop but does not finish, so the recording moves from `recording` to
    // `finishing`. Its 5 bytes stay among the active ones until it is closed.
    stuck = true;
    play("", 1ms);
    EXPECT_FALSE(status().recording);
    EXPECT_EQ(status().finishing, 1u);
    EXPECT_EQ(status().storage.active_bytes, 5u);
    game_running = false;
    play("");
    // The game has gone and nothing is being recorded, but an unclosed file still keeps the
    // application from being idle.
    EXPECT_FALSE(is_app_idle(shared));

    stuck = false;
    play("");
    EXPECT_TRUE(is_app_idle(shared));
    EXPECT_EQ(newest().stop_reason, "試合終了");
    // The 5 active bytes have been added to the 5000 that were known before, without a new
    // measurement.
    EXPECT_EQ(status().storage.used_bytes, 5005u);
    EXPECT_EQ(status().storage.change_count, 1u);
    const char* waiting = "Kivra: VALORANT 起動中（試合を待っている）";
    // Seven turns have run but five looks are listed: the tray is told when its look changes, not
    // on each turn.
    EXPECT_THAT(shell.tooltips,
                ElementsAre("Kivra: 待機中", waiting, "Kivra: 録画中", waiting, "Kivra: 待機中"));
}

TEST_F(ControllerTest, TheNextMatchCutsTheTailAndIsNotStoppedByIt) {
    start();
    play(match_begins + match_ends);
    // Five seconds lie within the tail of the first match, so its recording is closed early. It
    // keeps the id and the end of its own match.
    play(direct_match_begins("BombGameMode"), 5s);
    EXPECT_EQ(newest().stop_reason, "次の試合");
    EXPECT_EQ(newest().match.id, match_id);
    EXPECT_TRUE(newest().match.ended_at);

    // The first match's deadline, 15 seconds after its end, is long past by now. Had it been left
    // standing, it would have stopped the second recording.
    play("", 1h);
    EXPECT_TRUE(status().recording);
}

TEST_F(ControllerTest, FactsThatComeLateReachTheLiveRecordAndSurviveACrash) {
    start();
    play(agent_selection + flow("Pregame", "TransitionToInGame"));
    // The mode arrives a turn after the recording has begun, when the live record has already been
    // written without it.
    play(game_mode("BombGameMode"));
    ASSERT_EQ(captures.size(), 1u);

    // No `Quit` is sent, so the second `start` finds the record as a crash would leave it. That it
    // holds the mode shows that the fact was written when it arrived, not when the recording
    // closed. With the game off, the new controller begins no recording of its own.
    game_running = false;
    start();
    EXPECT_EQ(newest().status, "中断");
    EXPECT_EQ(newest().match.mode, "BombGameMode");
}

TEST_F(ControllerTest, ARecorderThatFailsInTheMatchEndsItsRecordingAtOnce) {
    start();
    play(match_begins);
    // The recorder is now finished although nobody stopped it. The clock does not move, so the end
    // cannot come from the 15 second tail, and the recording never counts as finishing.
    broken = true;
    play("");
    EXPECT_FALSE(status().recording);
    EXPECT_EQ(status().finishing, 0u);
    EXPECT_THAT(status().warnings, ElementsAre("録画が途中で止まった: 映像の書き込み: 書けない"));
    EXPECT_EQ(newest().status, "失敗");
    EXPECT_EQ(newest().error, "映像の書き込み: 書けない");
    EXPECT_EQ(newest().match.id, match_id);
    EXPECT_TRUE(platform::is_file(config.save_dir / newest().file));
    const char* waiting = "Kivra: VALORANT 起動中（試合を待っている）";
    EXPECT_THAT(shell.tooltips, ElementsAre("Kivra: 待機中", waiting, "Kivra: 録画中", waiting));

    // The rest of the match goes unrecorded, but the next one is recorded again.
    broken = false;
    play(match_ends, 1min);
    play("", 1h);
    EXPECT_EQ(captures.size(), 1u);
    play(direct_match_begins("BombGameMode"));
    EXPECT_EQ(captures.size(), 2u);
    EXPECT_TRUE(status().recording);
}

TEST_F(ControllerTest, AFolderThatCannotBeFlushedKeepsItsRecordingsAndIsToldOfOnce) {
    // Set up before `start`, so that the flushes are already failing when the save folder is made
    // and the first record is written.
    const platform::FileFaults faults(1, platform::FileFaults::Mode::ForGood,
                                      platform::FileFaults::Target::FailedFlushes);
    start();
    for (const std::string_view mode : {"BombGameMode", "QuickBombGameMode"}) {
        play(direct_match_begins(mode));
        play(match_ends, 1min);
        play("", 1h);
        EXPECT_EQ(newest().status, "完了");
        EXPECT_EQ(newest().match.mode, mode);
    }
    EXPECT_TRUE(faults.triggered());
    const std::vector<std::string> warnings = status().warnings;
    EXPECT_EQ(
        std::ranges::count_if(
            warnings, [&](const std::string& warning) { return names_folder(warning, config.save_dir); }),
        1)
        << testing::PrintToString(warnings);
    // Both recordings ran into the same fault, so a warning given once per recording would show up
    // here as a duplicate.
    EXPECT_EQ(std::set(warnings.begin(), warnings.end()).size(), warnings.size());
}

TEST_F(ControllerTest, TheFoldersOfOneDiskAreToldOfInOneWarningThatLeavesRoomForOthers) {
    const platform::FileFaults faults(1, platform::FileFaults::Mode::ForGood,
                                      platform::FileFaults::Target::FailedFlushes);
    start();
    play(match_begins);
    broken = true;
    play("");
    EXPECT_EQ(newest().status, "失敗");

    // The save folder, and the folder in which it was made, share one warning.
    const std::vector<std::string> warnings = status().warnings;
    // One warning for each folder would make three. As the status keeps five warnings, they could
    // soon push out the recorder's own failure.
    ASSERT_EQ(warnings.size(), 2u) << testing::PrintToString(warnings);
    EXPECT_EQ(warnings[0], "録画が途中で止まった: 映像の書き込み: 書けない");
    EXPECT_THAT(warnings[1],
                testing::StartsWith("次のフォルダーのあるディスクは、ディスクへの書き出しでエラーを"
                                    "返しました（injected flush fault）"));
    EXPECT_TRUE(names_folder(warnings[1], folder.path()) && names_folder(warnings[1], config.save_dir))
        << warnings[1];
}

TEST_F(ControllerTest, TheRefusedFlushOfAnOpenFileIsToldOfUnderItsFolder) {
    start();
    for (const Path& place : {folder / "one", folder / "two"}) {
        must(platform::create_folder(place));
        platform::File file = must(platform::File::open(place / "record.json", platform::OpenMode::Replace));
        // Built after the file is open and gone at the end of each round, so the one flush that
        // fails is the file's own, not that of the folder just created.
        const platform::FileFaults faults(1, platform::FileFaults::Mode::Once,
                                          platform::FileFaults::Target::FailedFlushes);
        EXPECT_FALSE(file.sync());
    }
    // Nobody has told the controller of the two failures. It collects them on its turn, and since
    // both folders are on one disk they make one warning.
    play("");
    const std::vector<std::string> warnings = status().warnings;
    ASSERT_EQ(warnings.size(), 1u) << testing::PrintToString(warnings);
    EXPECT_TRUE(names_folder(warnings[0], folder / "one") && names_folder(warnings[0], folder / "two"))
        << warnings[0];
}

TEST_F(ControllerTest, ARestartedGameIsNotJudgedByItsOldLog) {
    start();
    play(match_begins);
    // The turns see the game closed, started again and still running. The log holds the begin of a
    // match without an end all the while, and a controller that read it afresh would record that
    // match a second time.
    for (const bool running : {false, true, true}) {
        game_running = running;
        play("");
    }
    EXPECT_EQ(newest().stop_reason, "ゲーム終了");
    EXPECT_EQ(captures.size(), 1u);
}

TEST_F(ControllerTest, AFullDiskStopsTheRecordingAndSaysSo) {
    start();
    play(match_begins);
    // Goes from 10,000,000,000 to 9,999,999,999 bytes, the first value below the limit.
    --free_space;
    play("");
    EXPECT_EQ(newest().stop_reason, "保存先の空き容量が 10 GB を下回った");
    EXPECT_EQ(status().storage.warning, "保存先の空き容量が 10 GB を下回ったため録画を停止しました。");
    EXPECT_EQ(status().storage.free_bytes, 9'999'999'999u);
}

TEST_F(ControllerTest, AnUnusableSaveFolderIsToldOnceByNameAndFiveWarningsAreKept) {
    // A file stands where the parent of the save folder should be, so the folder cannot be made.
    const Path in_the_way = folder.write("file", "");
    config.save_dir = in_the_way / "videos";
    start();
    play(match_begins + match_ends);
    // A second match fails for the same reason and adds no warning, so the one from the start
    // stands alone.
    play(direct_match_begins("BombGameMode") + match_ends);
    const std::string problem = to_utf8(in_the_way) + " がフォルダーではなくファイルになっている";
    EXPECT_THAT(status().warnings, ElementsAre("保存先を作れない: " + problem));

    // Told again once a recording has got going there in between.
    for (int match = 0; match < 5; ++match) {
        // With the file out of the way the folder can be made and the recording succeeds, which
        // makes the next failure news again.
        must(platform::remove_file(in_the_way));
        play(direct_match_begins("BombGameMode"));
        ASSERT_TRUE(status().recording);
        play(match_ends);
        // Ends the tail, so that the recording is closed before its folder is removed below.
        play("", 15s);
        ASSERT_FALSE(status().recording || status().finishing);
        must(platform::remove_tree(in_the_way));
        folder.write("file", "");
        play(direct_match_begins("BombGameMode") + match_ends);
    }
    // One warning from the start and five from the loop make six, of which five are kept. The
    // oldest has dropped out, as its different wording shows.
    EXPECT_THAT(
        status().warnings,
        testing::AllOf(testing::SizeIs(5), testing::Each("保存先を作れないので録画しない: " + problem)));
}

// What the start leaves in the save folder for the player to judge is shown with the other warnings.
TEST_F(ControllerTest, ARecordingThatTheStartLeavesForAPersonIsShown) {
    const std::string stem = "quorvine_2025-03-14_21-05-09";
    core::RecordingMeta record{.file = "", .status = "完了", .started_at = "2025-03-14T21:05:09+09:00"};
    // The finished record holds the name that the live one would get on closing, but names no
    // video. The start therefore cannot take the two for one recording, and leaves the live pair
    // as it is.
    folder.write("videos/" + stem + ".json", core::recording_meta_json(record));
    record.status = "録画中";
    record.file = stem + ".mp4";
    folder.write("videos/" + stem + ".recording.json", core::recording_meta_json(record));
    folder.write("videos/" + stem + ".recording.mp4", "video");
    start();
    EXPECT_THAT(status().warnings,
                ElementsAre("前回の録画を閉じられない（" + stem +
                            ".recording.mp4）: 記録が指す映像ではない。手を付けずに残した"));
}

TEST_F(ControllerTest, ChangedSettingsAreSavedShownAndUsed) {
    shared.status.lock()->storage = {.used_bytes = 1, .cleanup_problem = "old"};
    start();
    const AppConfig wanted{
        folder / "other", {.quality = {.fps = 30}}, records::DashboardTheme::Light, 7, false};
    {
        // `run` needs its own thread here because the test waits for each reply before it sends
        // the next request. A turn lasts an hour in this fixture, so the replies show that a
        // request wakes the controller.
        const platform::Thread thread =
            must(platform::Thread::start("controller", [&] { controller->run(); }));
        // The same folder with a slash at its end is accepted as no change. Neither this nor the
        // refused folder below writes the config file.
        EXPECT_TRUE(request(SetSaveDir{config.save_dir / ""}).get());
        EXPECT_EQ(error_of(request(SetSaveDir{folder / "game.log/below"}).get()),
                  "新しい保存先を開けません: " + to_utf8(folder / "game.log") +
                      " がフォルダーではなくファイルになっている");
        EXPECT_FALSE(platform::path_exists(folder / "config.json"));

        for (const SettingChange& change : std::vector<SettingChange>{
                 SetSaveDir{wanted.save_dir}, SetRecordingSettings{wanted.recording},
                 SetGuestTheme{wanted.guest_theme}, SetKillreelDiscord{false}, SetStorageLimit{7}})
            EXPECT_TRUE(request(change).get());
        EXPECT_EQ(status().storage.limit_gb, 7u);
        // Must be sent before the thread goes out of scope, as `run` would not return otherwise.
        // After the block the controller belongs to the test's thread again, and `play` may be
        // used.
        shared.commands.send(Quit{});
    }
    EXPECT_EQ(load_config(folder / "config.json", false), wanted);
    EXPECT_EQ(status().save_dir, to_utf8(wanted.save_dir));
    // The figures and the cleanup problem belonged to the old folder, so the change clears them.
    EXPECT_FALSE(status().storage.used_bytes || status().storage.cleanup_problem);

    // The deathmatch is not among the modes recorded here, so one turn with two matches gives a
    // single capture, made with the new frame rate and folder.
    play(direct_match_begins("DeathmatchGameMode") + match_ends + direct_match_begins("BombGameMode"));
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].fps, 30u);
    EXPECT_EQ(captures[0].output_path.parent_path(), wanted.save_dir);
}

TEST_F(ControllerTest, TheFolderAndTheRecordingSettingsWaitForTheRecording) {
    start();
    play(match_begins);
    // All three requests are queued while the match is being recorded and answered in this order
    // by `run_until_quit`. The storage limit does not touch the live recording, so it alone goes
    // through.
    auto save_dir = request(SetSaveDir{folder / "other"});
    auto settings = request(SetRecordingSettings{});
    auto limit = request(SetStorageLimit{7});
    run_until_quit();

    EXPECT_EQ(error_of(save_dir.get()), "録画の保存が終わってから保存先を変更してください。");
    EXPECT_EQ(error_of(settings.get()), "録画の保存が終わってから録画設定を変更してください。");
    EXPECT_TRUE(limit.get());
}

TEST_F(ControllerTest, TheOldFoldersRecordingsAreImportedBeforeTheFolderChanges) {
    folder.write("videos/quorvine_1.mp4", "video");
    must(core::write_recording_meta(config.save_dir / "quorvine_1.json",
                                    {.file = "quorvine_1.mp4", .status = "完了"}));
    start();
    // The import has to come first: once the controller has moved to the new folder, it no longer
    // looks at the recordings in this one.
    auto changed = request(SetSaveDir{folder / "other"});
    run_until_quit();
    EXPECT_TRUE(changed.get());
    EXPECT_TRUE(platform::is_file(folder / "library/matches/quorvine_1.json"));
}

TEST_F(ControllerTest, QuittingGivesUpOnStuckRecordersAndOnLaterRequests) {
    stuck = true;
    start();
    // Leaves two recorders open: the first was told to stop when the second match began, the
    // second is stopped by the quit. Neither finishes, so `run` gives up after the 100 ms of
    // `quit_limit` and reports both.
    play(match_begins + match_ends + direct_match_begins("BombGameMode"));
    shared.commands.send(Quit{});
    auto late = request(SetStorageLimit{7});
    run_until_quit();

    EXPECT_TRUE(status().quitting);
    EXPECT_THAT(status().warnings, ElementsAre("2 件の録画が時間内に閉じ終わらなかった"));
    // The request stood behind the first `Quit` and was never answered. Its promise was destroyed
    // with it, so the caller gets an exception instead of waiting for ever.
    EXPECT_THROW(late.get().ignore(), std::future_error);
    // The queue is closed after `run`, so a later command is refused at once.
    EXPECT_FALSE(shared.commands.send(Quit{}));
}

} // namespace
} // namespace quorvine::desktop

namespace quorvine::desktop {
namespace {

// With turns of 10 ms `run` follows the game by itself, on the real clock, so these tests wait for
// a state instead of calling `play`.
class ControllerWithQuickTurnsTest : public ControllerTest {
protected:
    ControllerWithQuickTurnsTest() : ControllerTest(10ms) {}
};

// A library pass can hold the settings for as long as an import of a large library takes, while a game that
// starts meanwhile is judged by how soon it is seen.
TEST_F(ControllerWithQuickTurnsTest, TheGameIsFollowedWhileAChangeWaitsForTheLibrary) {
    game_running = false;
    start();
    // Stands in for a library pass. While it is held, the queued change cannot be applied, but
    // turns must go on.
    std::unique_lock library_pass(shared.settings_lock);
    std::future<Result<void>> changed = request(SetRecordingSettings{{.quality = {.fps = 30}}});
    {
        const platform::Thread thread =
            must(platform::Thread::start("controller", [&] { controller->run(); }));
        game_running = true;
        EXPECT_TRUE(eventually([&] { return status().game_running; }));
        // Written directly because `play` would also run a turn on this thread, alongside the
        // controller's own.
        must(platform::write_file(folder / "game.log", match_begins, platform::OpenMode::Append));
        EXPECT_TRUE(eventually([&] { return status().recording; }));

        // Has to come before `get`, which would otherwise wait for ever. The change is judged when
        // it is applied, not when it was asked for: the game was off then, but a recording is
        // running now, so it is refused and the old settings stay.
        library_pass.unlock();
        EXPECT_EQ(error_of(changed.get()), "録画の保存が終わってから録画設定を変更してください。");
        shared.commands.send(Quit{});
    }
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].fps, config.recording.quality.fps);
    EXPECT_EQ(load_config(folder / "config.json", false).recording, config.recording);
}

} // namespace
} // namespace quorvine::desktop
