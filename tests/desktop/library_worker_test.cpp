#include "base/text.hpp"
#include "core/recording_files.hpp"
#include "desktop/fake_shell.hpp"
#include "desktop/library_worker.hpp"
#include "library/matches/match_records.hpp"
#include "platform/file_faults.hpp"
#include "platform/files.hpp"
#include "support/testing.hpp"

namespace quorvine::desktop {
namespace {

using test::must;
using testing::ElementsAre;

class LibraryWorkerTest : public testing::Test {
protected:
    LibraryWorkerTest() {
        const auto status = shared.status.lock();
        status->save_dir = to_utf8(folder / "videos");
        status->storage.limit_gb = 1;
    }

    std::string finish_recording(int day) {
        const std::string stem = fmt::format("quorvine_2025-03-{}_21-05-09", day);
        folder.write("videos/" + stem + ".recording.mp4", "video");
        core::RecordingMeta record{.file = stem + ".mp4",
                                   .status = "完了",
                                   .started_at = fmt::format("2025-03-{}T21:05:09+09:00", day)};
        must(core::finalize_recording_files(core::recording_paths_for_stem(folder / "videos", stem), record));
        return stem;
    }

    std::vector<std::string> imported() const { return library::list_match_ids(shared.account.library); }
    StorageUi storage() const { return shared.status.copy().storage; }

    test::ScratchFolder folder;
    test::FakeShell shell;
    Shared shared{.options = {.game_process = "no-such-game.exe"},
                  .shell = shell,
                  .account = account::new_account_state({.library_root = folder / "library"})};
    LibraryWorker worker{shared};
};

TEST_F(LibraryWorkerTest, ImportsAndMeasuresOnlyWhileTheMachineIsFree) {
    const std::string stem = finish_recording(14);
    shared.status.lock()->game_running = true;
    worker.run_pass();
    EXPECT_TRUE(imported().empty());
    EXPECT_FALSE(storage().used_bytes);

    shared.status.lock()->game_running = false;
    worker.run_pass();
    EXPECT_THAT(imported(), ElementsAre(stem));
    EXPECT_EQ(storage().used_bytes, 5u);
}

// A disk that refuses every save makes each pass fail the same way, which is told once until it changes.
TEST_F(LibraryWorkerTest, TellsAnImportThatFailsEachPassOnceUntilItSucceeds) {
    const auto told_failures = [&] {
        testing::internal::CaptureStderr();
        {
            const platform::FileFaults refused(1, platform::FileFaults::Mode::ForGood,
                                               platform::FileFaults::Target::FailedFlushes);
            for (int pass = 0; pass < 3; ++pass)
                worker.run_pass();
        }
        const std::string log = testing::internal::GetCapturedStderr();
        return std::ranges::count(split(log, "\n"), true, [](std::string_view line) {
            return line.starts_with("ライブラリに取り込めない: ");
        });
    };
    finish_recording(14);
    EXPECT_EQ(told_failures(), 1);
    EXPECT_TRUE(imported().empty());

    worker.run_pass();
    EXPECT_THAT(imported(), testing::SizeIs(1));
    finish_recording(15);
    EXPECT_EQ(told_failures(), 1);
}

TEST_F(LibraryWorkerTest, TellsThePageOfRemovalsAndOfACleanUpThatFails) {
    worker.run_pass();
    EXPECT_THAT(storage().cleanup_problem.value(), testing::StartsWith("容量を確認・整理できません: "));

    finish_recording(14);
    finish_recording(15);
    shared.status.lock()->storage.limit_gb = 0;
    worker.run_pass();
    EXPECT_TRUE(imported().empty());
    EXPECT_EQ(storage().revision, 2u);
    EXPECT_FALSE(storage().cleanup_problem);
}

TEST_F(LibraryWorkerTest, TheRevisionStopsAtItsLargestValue) {
    finish_recording(14);
    finish_recording(15);
    {
        const auto status = shared.status.lock();
        status->storage.limit_gb = 0;
        status->storage.revision = std::numeric_limits<std::uint64_t>::max() - 1;
    }
    worker.run_pass();
    EXPECT_TRUE(imported().empty());
    EXPECT_EQ(storage().revision, std::numeric_limits<std::uint64_t>::max());
}

} // namespace
} // namespace quorvine::desktop
