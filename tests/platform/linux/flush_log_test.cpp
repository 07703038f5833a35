#include "platform/file_faults.hpp"
#include "platform/files.hpp"
#include "platform/flush_log.hpp"
#include "support/linux/held_to_permissions.hpp"
#include "support/testing.hpp"

#include <sys/stat.h>

namespace quorvine::platform {
namespace {

using test::must;
using test::ScratchFolder;
using testing::ElementsAre;

dev_t device_of(const Path& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0)
        throw std::runtime_error("cannot look at " + to_utf8(folder));
    return status.st_dev;
}

// /proc is a file system of its own on every Linux, and one that has no flush for its folders.
TEST(FlushLog, EachRefusalIsNotedWithTheFileSystemOfItsFolder) {
    const ScratchFolder scratch;
    must(create_folder(scratch / "inner"));
    const dev_t here = device_of(scratch.path());
    const dev_t proc = device_of("/proc");
    ASSERT_NE(here, proc);
    EXPECT_EQ(must(disk_of(scratch / "inner")), here);
    EXPECT_EQ(must(disk_of("/proc")), proc);
    EXPECT_TRUE(disk_of(scratch / "none").error().is_not_found());

    const std::size_t before = unflushed_folder_count();
    testing::internal::CaptureStderr();
    must(sync_folder("/proc"));
    // A folder that failed to write is told of as such even when it answered that it has no flush before.
    for (const auto target : {FileFaults::Target::UnsupportedFlushes, FileFaults::Target::FailedFlushes})
        for (int call = 0; call < 2; ++call) {
            const FileFaults faults(1, FileFaults::Mode::ForGood, target);
            sync_folder(scratch / "inner").ignore();
        }
    testing::internal::GetCapturedStderr();
    const std::vector<UnflushedFolder> noted = unflushed_folders_from(before);
    ASSERT_EQ(noted.size(), 3u);
    EXPECT_EQ(noted[0].folder, "/proc");
    EXPECT_EQ(noted[0].disk, proc);
    EXPECT_TRUE(noted[0].unsupported);
    EXPECT_EQ(noted[1], (UnflushedFolder{scratch / "inner", here, true, "injected flush refusal"}));
    EXPECT_EQ(noted[2], (UnflushedFolder{scratch / "inner", here, false, "injected flush fault"}));
}

// A folder that this user may not open cannot be flushed by this program on any disk, a healthy one
// included: it is left to the file system's order, as where there is no flush, and neither noted for the
// player nor kept as refused, so that the changes in it are durable. A write error there stays a refusal.
TEST(FlushLog, AFolderThatMayNotBeOpenedForItsFlushIsLeftToTheFileSystemsOrder) {
    const ScratchFolder scratch;
    scratch.write("shut/video", "v");
    const Path shut = scratch / "shut";
    // Its files can be renamed, and it cannot be listed or opened to be read.
    ASSERT_EQ(::chmod(shut.c_str(), 0311), 0);
    const std::size_t before = unflushed_folder_count();
    testing::internal::CaptureStderr();
    {
        const test::HeldToPermissions held;
        const Result<void> flushed = sync_folder(shut);
        EXPECT_TRUE(flushed) << flushed.error().message;
        EXPECT_EQ(must(rename_durably(shut / "video", shut / "named")), Durability::Durable);
        EXPECT_EQ(must(remove_durably(shut / "named")), Durability::Durable);
        EXPECT_THAT(refused_folders_along(shut), ElementsAre());
        const FileFaults faults(1, FileFaults::Mode::Once, FileFaults::Target::FailedFlushes);
        const Result<void> refused = sync_folder(shut);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message, "injected flush fault");
        EXPECT_THAT(refused_folders_along(shut), ElementsAre(shut));
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_THAT(unflushed_folders_from(before),
                ElementsAre(UnflushedFolder{shut, device_of(scratch.path()), false, "injected flush fault"}));
    EXPECT_THAT(log, testing::HasSubstr(to_utf8(shut) + " をディスクへ書き出すために開く権限がありません"));
    ASSERT_EQ(::chmod(shut.c_str(), 0755), 0);
    must(sync_folder(shut));
}

} // namespace
} // namespace quorvine::platform
