#include "platform/files.hpp"
#include "platform/windows/win32.hpp"
#include "support/testing.hpp"

#include <future>
#include <thread>

namespace quorvine::platform {
namespace {

using namespace std::chrono_literals;
using test::must;
using test::ScratchFolder;

/// Another program that opens a file just written, sharing its reading and writing but not its deletion,
/// as a virus scanner or a sync client does, and lets go when told.
Handle hold(const Path& file) {
    Handle held(::CreateFileW(long_path(file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr));
    if (!held)
        throw std::runtime_error("cannot hold " + to_utf8(file));
    return held;
}

// Both ways of renaming are refused while such a hold lasts, on the file renamed or on the one that it
// replaces; a hold that passes while the rename tries again is waited out, and one that outlasts the rename's
// patience is told as a file in use.
TEST(HeldRename, WaitsOutAPassingHoldAndTellsOneThatStays) {
    for (const std::string held_name : {"record.json.tmp", "record.json"}) {
        SCOPED_TRACE(held_name);
        const ScratchFolder scratch;
        const Path temporary = scratch.write("record.json.tmp", "new");
        const Path record = scratch.write("record.json", "old");
        const Path held_file = scratch / held_name;
        {
            const Handle held = hold(held_file);
            EXPECT_FALSE(::MoveFileExW(long_path(temporary).c_str(), long_path(record).c_str(),
                                       MOVEFILE_REPLACE_EXISTING));
            const Result<void> renamed = rename_path(temporary, record);
            ASSERT_FALSE(renamed);
            EXPECT_EQ(renamed.error().kind, ErrorKind::InUse) << renamed.error().message;
        }
        EXPECT_EQ(scratch.read("record.json"), "old");

        std::promise<void> renaming;
        std::thread other([&, held = hold(held_file)]() mutable {
            renaming.get_future().wait();
            std::this_thread::sleep_for(300ms);
            held = Handle();
        });
        renaming.set_value();
        const Result<void> renamed = rename_path(temporary, record);
        other.join();
        EXPECT_TRUE(renamed) << renamed.error().message;
        EXPECT_EQ(scratch.read("record.json"), "new");
        EXPECT_FALSE(path_exists(temporary));
    }
}

} // namespace
} // namespace quorvine::platform
