#include "platform/trash.hpp"
#include "platform/windows/trash/recycle_sink.hpp"
#include "support/testing.hpp"

namespace quorvine::platform {
namespace {

TEST(RecycleBin, IsOnlyTriedOnFixedDrives) {
    for (const char* path :
         {R"(\\server\share\a.mp4)", R"(\\?\UNC\server\share\a.mp4)", R"(\\.\C:\a.mp4)", "C:a.mp4", "a.mp4"})
        EXPECT_EQ(test::error_of(recycle_file(to_path(path))), "固定ドライブ以外はごみ箱へ移せません")
            << path;
}

// Wine's shell cannot recycle, so there this shows that nothing falls back to deleting.
TEST(RecycleBin, AFileIsGoneOnlyWhenTheMoveSucceeded) {
    const test::ScratchFolder folder;
    const Result<void> moved = recycle_file(folder.write("a.mp4", "video"));
    EXPECT_EQ(folder.files().empty(), moved.has_value()) << test::error_of(moved);
}

TEST(RecycleBin, TheSinkAbortsAPermanentDeletion) {
    const auto sink = ComPtr<RecycleProgressSink>::adopt(new RecycleProgressSink);
    EXPECT_EQ(sink->PreDeleteItem(0, nullptr), E_ABORT);
    EXPECT_EQ(sink->PreDeleteItem(TSF_DELETE_RECYCLE_IF_POSSIBLE, nullptr), S_OK);
    EXPECT_EQ(sink->PostDeleteItem(0, nullptr, E_ACCESSDENIED, nullptr), E_ACCESSDENIED);
    EXPECT_EQ(sink->PostDeleteItem(0, nullptr, S_OK, nullptr), E_ABORT);
    EXPECT_FALSE(sink->recycle_succeeded());
}

} // namespace
} // namespace quorvine::platform
