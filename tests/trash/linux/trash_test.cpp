#include "platform/trash.hpp"

#include "platform/file_faults.hpp"
#include "platform/files.hpp"
#include "support/fault_sweep.hpp"
#include "support/linux/environment.hpp"
#include "support/linux/file_call_trace.hpp"
#include "support/testing.hpp"

namespace quorvine::platform {
namespace {

using testing::ElementsAre;

struct ScratchProfile : test::ScratchFolder {
    test::ScopedEnvironment variables{{{"LOCALAPPDATA", to_utf8(path())}}};
};

TEST(Trash, KeepsEveryFileOfOneNameWithANoteOfWhereItWas) {
    const ScratchProfile profile;
    profile.write("Trash/files/a 録.2.mp4", "has lost its note");
    test::must(recycle_file(profile.write("videos/a 録.mp4", "first")));
    test::must(recycle_file(profile.write("videos/a 録.mp4", "second")));

    EXPECT_THAT(profile.files(),
                ElementsAre("Trash/files/a 録.2.mp4", "Trash/files/a 録.3.mp4", "Trash/files/a 録.mp4",
                            "Trash/info/a 録.3.mp4.trashinfo", "Trash/info/a 録.mp4.trashinfo"));
    EXPECT_EQ(profile.read("Trash/files/a 録.mp4"), "first");
    EXPECT_EQ(profile.read("Trash/files/a 録.3.mp4"), "second");
    EXPECT_THAT(profile.read("Trash/info/a 録.3.mp4.trashinfo"),
                testing::MatchesRegex("\\[Trash Info]\nPath=/.*/videos/a%20%E9%8C%B2.mp4\n"
                                      "DeletionDate=[-0-9]{10}T[:0-9]{8}\n"));
}

// A power cut at any moment leaves the file in the save folder or in the trash with its note.
TEST(Trash, TheNoteIsOnTheDiskBeforeTheMoveAndTheMoveBeforeTheCallReturns) {
    const ScratchProfile profile;
    const Path video = profile.write("videos/a 録.mp4", "video");
    test::must(create_folders(profile / "Trash/info"));

    test::FileCallTrace trace;
    test::must(recycle_file(video));
    const std::vector<test::FileCall> calls = trace.stop();

    EXPECT_TRUE(test::made_in_order(calls, {{"fsync", profile / "Trash/info/a 録.mp4.trashinfo"},
                                            {"fsync", profile / "Trash/info"},
                                            {"rename", profile / "Trash/files/a 録.mp4"},
                                            {"fsync", profile / "Trash/files"},
                                            {"fsync", profile / "videos"}}));
}

// A file moved into a folder whose name is not yet on the disk would be lost with it: the trash and its
// two folders are made here, so their names are flushed in their parents before the move.
TEST(Trash, TheTrashsFoldersAreOnTheDiskBeforeTheMove) {
    const ScratchProfile profile;
    const Path video = profile.write("videos/a.mp4", "video");

    test::FileCallTrace trace;
    test::must(recycle_file(video));
    const std::vector<test::FileCall> calls = trace.stop();

    EXPECT_TRUE(test::made_in_order(calls, {{"fsync", profile.path()},
                                            {"fsync", profile / "Trash"},
                                            {"rename", profile / "Trash/files/a.mp4"}}));
}

TEST(Trash, LeavesTheFileAloneWhenTheTrashIsALink) {
    const ScratchProfile profile;
    test::must(create_folder(profile / "elsewhere"));
    std::filesystem::create_directory_symlink(profile / "elsewhere", profile / "Trash");
    EXPECT_FALSE(recycle_file(profile.write("a.mp4", "video")));
    EXPECT_EQ(profile.read("a.mp4"), "video");
}

TEST(Trash, AFailureAtAnyPointLosesNothing) {
    std::optional<ScratchProfile> profile;
    bool moved = false;
    const auto check = [&] {
        EXPECT_EQ(profile->read(moved ? "Trash/files/a.mp4" : "a.mp4"), "video");
        EXPECT_TRUE(!moved || is_file(*profile / "Trash/info/a.mp4.trashinfo"));
    };
    test::sweep_file_faults([&] { profile.emplace().write("a.mp4", "video"); },
                            [&] { moved = recycle_file(*profile / "a.mp4").has_value(); }, check);
}

TEST(Trash, AFailedFlushIsTriedOnceMoreAndNeverKeepsTheFileOutOfTheTrash) {
    using Mode = FileFaults::Mode;
    for (const Mode mode : {Mode::Once, Mode::ForGood}) {
        bool was_cut = true;
        for (int flush = 1; was_cut; ++flush) {
            SCOPED_TRACE(fmt::format("flush {} fails {}", flush, mode == Mode::Once ? "once" : "for good"));
            const ScratchProfile profile;
            const Path video = profile.write("videos/a.mp4", "video");
            test::must(create_folders(profile / "Trash/info"));
            test::FileCallTrace trace;
            {
                const FileFaults faults(flush, mode, FileFaults::Target::FailedFlushes);
                test::must(recycle_file(video));
                was_cut = faults.triggered();
            }
            const std::vector<test::FileCall> calls = trace.stop();
            EXPECT_EQ(profile.read("Trash/files/a.mp4"), "video");
            EXPECT_TRUE(is_file(profile / "Trash/info/a.mp4.trashinfo"));
            // A fault that passes leaves the note on the disk before the move all the same.
            if (mode == Mode::Once) {
                EXPECT_TRUE(test::made_in_order(calls, {{"fsync", profile / "Trash/info/a.mp4.trashinfo"},
                                                        {"fsync", profile / "Trash/info"},
                                                        {"rename", profile / "Trash/files/a.mp4"}}));
            }
        }
    }
}

// Flushed alone, the save folder's loss of the name could outlast a cut that takes the trash's new one:
// the file would be under neither.
TEST(Trash, AFailedFlushOfTheTrashKeepsTheSaveFoldersRemovalUnflushed) {
    const auto profile_with_video = [] {
        auto profile = std::make_unique<ScratchProfile>();
        profile->write("videos/a.mp4", "video");
        test::must(create_folders(*profile / "Trash/info"));
        return profile;
    };
    const auto is_flush = [](const test::FileCall& call) {
        return call.name == "fsync" || call.name == "fdatasync";
    };

    // Which flush is the trash's, counted as the faults count them, on a working disk.
    std::size_t trash_flush = 0;
    {
        const auto profile = profile_with_video();
        test::FileCallTrace trace;
        test::must(recycle_file(*profile / "videos/a.mp4"));
        const std::vector<test::FileCall> calls = trace.stop();
        const std::optional<std::size_t> at = test::find_call(calls, "fsync", *profile / "Trash/files");
        ASSERT_TRUE(at);
        trash_flush =
            1 + std::count_if(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(*at), is_flush);
    }

    const auto profile = profile_with_video();
    test::FileCallTrace trace;
    {
        const FileFaults faults(static_cast<std::int64_t>(trash_flush), FileFaults::Mode::Once,
                                FileFaults::Target::FailedFlushes);
        test::must(recycle_file(*profile / "videos/a.mp4"));
    }
    const std::vector<test::FileCall> calls = trace.stop();
    EXPECT_EQ(profile->read("Trash/files/a.mp4"), "video");
    const std::optional<std::size_t> moved = test::find_call(calls, "rename", *profile / "Trash/files/a.mp4");
    ASSERT_TRUE(moved);
    EXPECT_FALSE(test::find_call(calls, "fsync", *profile / "Trash/files", *moved));
    EXPECT_FALSE(test::find_call(calls, "fsync", *profile / "videos", *moved));
}

} // namespace
} // namespace quorvine::platform
