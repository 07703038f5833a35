#include "platform/file_faults.hpp"
#include "platform/files.hpp"
#include "platform/flush_log.hpp"
#include "platform/trash.hpp"
#include "support/testing.hpp"
#include "trash/windows/standin_file_operation.hpp"

namespace quorvine::platform {
namespace {

/// The folders whose flush did not happen since the log held `first` of them, in the order in which they
/// were flushed, by what they are to the test.
std::vector<std::string> unflushed_since(std::size_t first, const Path& saves, const Path& bin) {
    const Path save_folder = test::must(canonical_path(saves));
    const Path bin_folder = test::must(canonical_path(bin));
    std::vector<std::string> folders;
    for (const UnflushedFolder& noted : unflushed_folders_from(first)) {
        const Path folder = test::must(canonical_path(noted.folder));
        folders.push_back(folder == bin_folder    ? "bin"
                          : folder == save_folder ? "save folder"
                                                  : to_utf8(folder));
    }
    return folders;
}

// Wine's shell cannot recycle, so a stand-in for its file operation moves the file into a folder of the
// test's, as the shell moves one into the Recycle Bin; the flush log then tells which folders were flushed
// after the move, and in which order. A file system without a flush lets every flush be asked, and the
// Recycle Bin's comes first. A disk that refuses them stops the save folder's from being asked at all: it
// would lose the file's old name while its new one may still be lost. The move has happened either way,
// and the call says so.
TEST(RecycleBin, AMovedFilesNewFolderIsFlushedBeforeItsOldOneAndAloneWhileThatFails) {
    const ComApartment apartment(COINIT_APARTMENTTHREADED);
    ASSERT_TRUE(SUCCEEDED(apartment.result()));
    const struct {
        std::string_view what;
        FileFaults::Target target;
        std::vector<std::string> unflushed;
    } cases[] = {
        {"the file system has no flush", FileFaults::Target::UnsupportedFlushes, {"bin", "save folder"}},
        {"the disk refuses every flush", FileFaults::Target::FailedFlushes, {"bin"}},
    };
    for (const auto& [what, target, unflushed] : cases) {
        SCOPED_TRACE(what);
        const test::ScratchFolder saves;
        const test::ScratchFolder bin;
        const test::StandInFileOperation shell(bin.path());
        const Path video = saves.write("a 録.mp4", "video");

        const std::size_t before = unflushed_folder_count();
        testing::internal::CaptureStderr();
        {
            const FileFaults faults(1, FileFaults::Mode::ForGood, target);
            const Result<void> moved = recycle_file(video);
            EXPECT_TRUE(moved) << test::error_of(moved);
            EXPECT_TRUE(faults.triggered());
        }
        testing::internal::GetCapturedStderr();

        EXPECT_TRUE(saves.files().empty());
        EXPECT_EQ(bin.read("a 録.mp4"), "video");
        EXPECT_EQ(unflushed_since(before, saves.path(), bin.path()), unflushed);
    }
}

} // namespace
} // namespace quorvine::platform
