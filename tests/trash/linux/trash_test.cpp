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

/// How often `folder` was flushed before the file's move into the trash, and as which of all the flushes
/// the last of those was asked for, as the faults count them.
struct FlushesBeforeMove {
    int count = 0;
    std::int64_t last_number = 0;
};

FlushesBeforeMove flushes_before_move(const std::vector<test::FileCall>& calls, const ScratchProfile& profile,
                                      std::string_view relative) {
    const Path folder = relative.empty() ? profile.path() : profile / relative;
    const std::size_t move =
        test::find_call(calls, "rename", profile / "Trash/files/a.mp4").value_or(calls.size());
    FlushesBeforeMove found;
    std::int64_t number = 0;
    for (std::size_t at = 0; at < move; ++at) {
        if (calls[at].name != "fsync" && calls[at].name != "fdatasync")
            continue;
        ++number;
        if (test::find_call(calls, "fsync", folder, at) == at)
            found = {found.count + 1, number};
    }
    return found;
}

// Each folder that holds one of the trash's names is flushed after it: the data folder after "Trash", the
// trash after "files" and then after "info". A refusal that passes is asked again, and the move waits for
// the name to be on the disk; one that stays puts the move off, and the file stays where it was.
TEST(Trash, MovesNothingInWhileTheNameOfATrashFolderIsRefused) {
    const ScratchProfile working;
    const Path working_video = working.write("videos/a.mp4", "video");
    test::FileCallTrace working_trace;
    test::must(recycle_file(working_video));
    const std::vector<test::FileCall> working_calls = working_trace.stop();
    const auto working_flushes = [&](std::string_view folder) {
        return flushes_before_move(working_calls, working, folder);
    };
    const FlushesBeforeMove data_folder = working_flushes("");
    const FlushesBeforeMove trash = working_flushes("Trash");
    ASSERT_EQ(data_folder.count, 1);
    ASSERT_EQ(trash.count, 2);

    struct Case {
        std::string_view refused;
        std::string_view holder;
        std::int64_t flush;
    };
    const Case cases[] = {{"Trash", "", data_folder.last_number},
                          {"Trash/files", "Trash", trash.last_number - 1},
                          {"Trash/info", "Trash", trash.last_number}};
    for (const auto& [refused, holder, flush] : cases) {
        for (const FileFaults::Mode mode : {FileFaults::Mode::Once, FileFaults::Mode::ForGood}) {
            const bool passes = mode == FileFaults::Mode::Once;
            SCOPED_TRACE(
                fmt::format("the flush of {}'s name fails {}", refused, passes ? "once" : "for good"));
            const ScratchProfile profile;
            const Path video = profile.write("videos/a.mp4", "video");
            test::FileCallTrace trace;
            {
                const FileFaults faults(flush, mode, FileFaults::Target::FailedFlushes);
                EXPECT_EQ(recycle_file(video).has_value(), passes);
                EXPECT_TRUE(faults.triggered());
            }
            const std::vector<test::FileCall> calls = trace.stop();
            if (passes) {
                EXPECT_EQ(profile.read("Trash/files/a.mp4"), "video");
                // The refused flush leaves no trace: the one asked again takes its place before the move.
                EXPECT_EQ(flushes_before_move(calls, profile, holder).count, working_flushes(holder).count);
            } else {
                EXPECT_EQ(profile.read("videos/a.mp4"), "video");
                EXPECT_FALSE(test::find_call(calls, "rename", profile / "Trash/files/a.mp4"));
                EXPECT_FALSE(is_file(profile / "Trash/info/a.mp4.trashinfo"));
            }
        }
    }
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

// Refused for good, a flush of the note still lets the move go on: else a disk that fails would keep every
// discarded recording out of the trash. Only the trash's folders' names, flushed first, put it off.
TEST(Trash, AFailedFlushIsTriedOnceMoreAndOnlyAFolderNameKeepsTheFileOutOfTheTrash) {
    using Mode = FileFaults::Mode;
    const auto profile_with_video = [] {
        auto profile = std::make_unique<ScratchProfile>();
        profile->write("videos/a.mp4", "video");
        test::must(create_folders(*profile / "Trash/info"));
        return profile;
    };
    // The first flush of the note, counted as the faults count flushes, on a working disk.
    std::int64_t note_flush = 0;
    {
        const auto profile = profile_with_video();
        test::FileCallTrace trace;
        test::must(recycle_file(*profile / "videos/a.mp4"));
        const std::vector<test::FileCall> calls = trace.stop();
        const std::optional<std::size_t> at =
            test::find_call(calls, "fsync", *profile / "Trash/info/a.mp4.trashinfo");
        ASSERT_TRUE(at);
        note_flush = 1 + std::count_if(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(*at),
                                       [](const test::FileCall& call) { return call.name == "fsync"; });
    }
    for (const Mode mode : {Mode::Once, Mode::ForGood}) {
        bool was_cut = true;
        for (int flush = 1; was_cut; ++flush) {
            SCOPED_TRACE(fmt::format("flush {} fails {}", flush, mode == Mode::Once ? "once" : "for good"));
            const bool put_off = mode == Mode::ForGood && flush < note_flush;
            const auto profile = profile_with_video();
            test::FileCallTrace trace;
            {
                const FileFaults faults(flush, mode, FileFaults::Target::FailedFlushes);
                EXPECT_EQ(recycle_file(*profile / "videos/a.mp4").has_value(), !put_off);
                was_cut = faults.triggered();
            }
            const std::vector<test::FileCall> calls = trace.stop();
            EXPECT_EQ(profile->read(put_off ? "videos/a.mp4" : "Trash/files/a.mp4"), "video");
            EXPECT_EQ(is_file(*profile / "Trash/info/a.mp4.trashinfo"), !put_off);
            // A fault that passes leaves the note on the disk before the move all the same.
            if (mode == Mode::Once) {
                EXPECT_TRUE(test::made_in_order(calls, {{"fsync", *profile / "Trash/info/a.mp4.trashinfo"},
                                                        {"fsync", *profile / "Trash/info"},
                                                        {"rename", *profile / "Trash/files/a.mp4"}}));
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
