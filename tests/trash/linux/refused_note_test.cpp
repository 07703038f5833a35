#include "crash/cut_state.hpp"
#include "crash/linux/crash_mount.hpp"
#include "platform/files.hpp"
#include "platform/trash.hpp"
#include "support/linux/environment.hpp"
#include "support/testing.hpp"

namespace quorvine::platform {
namespace {

using standin::crash::CrashMount;
using standin::crash::CutMode;
using standin::crash::CutState;
using standin::crash::FlushFaults;

// A refused flush may drop the note's pages and mark them clean, so that a second flush answers for pages
// that are gone: after the trash's note was refused once, a power cut must still find the note whole beside
// the file that it tells of, which only a note written again before the flush that is asked once more keeps.
TEST(Trash, ANoteWhoseFlushTheDiskRefusedOnceIsOnTheDiskWhole) {
    CrashMount crash(FlushFaults{.kind = FlushFaults::Kind::FilesFail, .only = 1});
    const Path profile = crash.mount() / "profile";
    const test::ScopedEnvironment variables{{{"LOCALAPPDATA", to_utf8(profile)}}};
    test::must(create_folders(profile / "videos"));
    test::must(write_file(profile / "videos/a.mp4", "video"));
    test::must(create_folders(profile / "Trash/files"));
    test::must(create_folders(profile / "Trash/info"));
    crash.barrier();

    test::must(recycle_file(profile / "videos/a.mp4"));
    const std::string note = test::must(read_file(profile / "Trash/info/a.mp4.trashinfo"));
    const std::vector<standin::crash::Operation> log = crash.finish_log();

    ASSERT_TRUE(std::ranges::any_of(log, [](const standin::crash::Operation& operation) {
        return operation.kind == standin::crash::OperationKind::Flush && operation.other != 0;
    }));
    const CutState kept = CutState::build(log, log.size(), CutMode::Strict);
    EXPECT_THAT(note, testing::StartsWith("[Trash Info]\nPath="));
    EXPECT_EQ(kept.contents("profile/Trash/info/a.mp4.trashinfo"), note);
    EXPECT_EQ(kept.contents("profile/Trash/files/a.mp4"), "video");
}

} // namespace
} // namespace quorvine::platform
