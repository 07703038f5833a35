#include "platform/file_faults.hpp"
#include "platform/files.hpp"
#include "platform/flush_log.hpp"
#include "platform/windows/win32.hpp"
#include "support/testing.hpp"

namespace quorvine::platform {
namespace {

using test::must;
using test::ScratchFolder;

/// What the system says of the volume that holds `path`, by its root's name rather than by a handle.
DWORD volume_serial(const Path& path) {
    std::wstring root(MAX_PATH, L'\0');
    DWORD serial = 0;
    if (!::GetVolumePathNameW(path.c_str(), root.data(), MAX_PATH) ||
        !::GetVolumeInformationW(root.c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0))
        throw std::runtime_error("cannot look at the volume of " + to_utf8(path));
    return serial;
}

/// The root of a drive whose volume is not that of `path`: under Wine, C: is the prefix's and Z: the root of
/// the host, whose serial numbers differ.
Path other_volume(const Path& path) {
    const DWORD drives = ::GetLogicalDrives();
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        const Path root = std::wstring{letter, L':', L'\\'};
        DWORD serial = 0;
        if ((drives >> (letter - L'A') & 1) != 0 && ::GetDriveTypeW(root.c_str()) == DRIVE_FIXED &&
            ::GetVolumeInformationW(root.c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0) &&
            serial != volume_serial(path))
            return root;
    }
    throw std::runtime_error("no second volume");
}

TEST(FlushLog, EachRefusalIsNotedWithTheVolumeOfItsFolder) {
    const ScratchFolder scratch;
    must(create_folder(scratch / "inner"));
    const Path other = other_volume(scratch.path());
    EXPECT_EQ(must(disk_of(scratch / "inner")), volume_serial(scratch.path()));
    EXPECT_EQ(must(disk_of(other)), volume_serial(other));
    EXPECT_TRUE(disk_of(scratch / "none").error().is_not_found());

    const std::size_t before = unflushed_folder_count();
    testing::internal::CaptureStderr();
    {
        const FileFaults faults(1, FileFaults::Mode::ForGood, FileFaults::Target::UnsupportedFlushes);
        File file = must(File::open(scratch / "inner/record.json", OpenMode::Replace));
        must(file.sync());
    }
    testing::internal::GetCapturedStderr();
    const UnflushedFolder noted{scratch / "inner", volume_serial(scratch.path()), true,
                                "injected flush refusal"};
    EXPECT_THAT(unflushed_folders_from(before), testing::ElementsAre(noted));
}

} // namespace
} // namespace quorvine::platform
