#include "base/text.hpp"
#include "platform/file_faults.hpp"
#include "platform/files.hpp"
#include "platform/flush_log.hpp"
#include "platform/windows/win32.hpp"
#include "support/testing.hpp"
#include "support/windows/system_features.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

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

struct Drive {
    Path root;
    DWORD serial;
};

/// The fixed drives whose volume the system can tell.
std::vector<Drive> fixed_drives() {
    std::vector<Drive> drives;
    const DWORD letters = ::GetLogicalDrives();
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        const Path root = std::wstring{letter, L':', L'\\'};
        DWORD serial = 0;
        if ((letters >> (letter - L'A') & 1) != 0 && ::GetDriveTypeW(root.c_str()) == DRIVE_FIXED &&
            ::GetVolumeInformationW(root.c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0))
            drives.push_back({root, serial});
    }
    return drives;
}

TEST(FlushLog, EachRefusalIsNotedWithTheVolumeOfItsFolder) {
    const ScratchFolder scratch;
    must(create_folder(scratch / "inner"));
    const DWORD own = volume_serial(scratch.path());
    EXPECT_EQ(must(disk_of(scratch / "inner")), own);
    EXPECT_TRUE(disk_of(scratch / "none").error().is_not_found());
    // Under Wine, C: is the prefix's and Z: the root of the host, whose serial numbers differ; a fresh
    // virtual machine often has C: alone.
    const std::vector<Drive> drives = fixed_drives();
    const auto other = std::ranges::find_if(drives, [&](const Drive& drive) { return drive.serial != own; });
    std::vector<std::string> roots;
    for (const Drive& drive : drives)
        roots.push_back(to_utf8(drive.root));
    const test::Feature second_volume{
        other != drives.end(),
        other != drives.end()
            ? fmt::format("{} is on another volume than the scratch folder", to_utf8(other->root))
            : fmt::format("the fixed drives {} are all on the volume of the scratch folder",
                          join(roots, " "))};
    if (test::branch_on("second-volume", second_volume)) {
        EXPECT_EQ(must(disk_of(other->root)), other->serial);
    } else {
        ASSERT_FALSE(drives.empty());
        for (const Drive& drive : drives)
            EXPECT_EQ(must(disk_of(drive.root)), own) << to_utf8(drive.root);
    }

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

// A writer that shares only reading, as the encoder's byte stream does, refuses the handle that a flush of
// its file opens: the flush fails as a file in use, and no disk is noted as one that cannot write out.
TEST(FlushLog, AFlushThatAWriterSharingNoWritingRefusesIsNoDiskThatCannotWrite) {
    const ScratchFolder scratch;
    const Path video = scratch.write("video.recording.mp4", "ftyp");
    const Handle writer(::CreateFileW(long_path(video).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(static_cast<bool>(writer));
    const std::size_t before = unflushed_folder_count();
    testing::internal::CaptureStderr();
    const Result<void> flushed = sync_file(video);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(flushed);
    EXPECT_EQ(flushed.error().kind, ErrorKind::InUse) << flushed.error().message;
    EXPECT_THAT(unflushed_folders_from(before), testing::IsEmpty());
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("ディスクへ書き出せません"))) << log;
}

// A standard user may not open a drive's root for writing, which a folder's flush does. Wine, which runs
// the tests as the owner of every folder, refuses no such open, so the system's answer is handed in.
TEST(FlushLog, AFolderThatMayNotBeOpenedForItsFlushIsLeftToTheFileSystemsOrder) {
    const ScratchFolder scratch;
    const std::size_t before = unflushed_folder_count();
    testing::internal::CaptureStderr();
    const Result<void> denied =
        settle_folder_flush(scratch.path(), fail_with_last_error(ERROR_ACCESS_DENIED));
    const Result<void> failed = settle_folder_flush(scratch / "other", fail_with_last_error(ERROR_CRC));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(denied) << denied.error().message;
    EXPECT_THAT(refused_folders_along(scratch.path()), testing::IsEmpty());
    ASSERT_FALSE(failed);
    EXPECT_THAT(refused_folders_along(scratch / "other"), testing::ElementsAre(scratch / "other"));
    const std::vector<UnflushedFolder> noted = unflushed_folders_from(before);
    ASSERT_EQ(noted.size(), 1u);
    EXPECT_EQ(noted[0].folder, scratch / "other");
    EXPECT_FALSE(noted[0].unsupported);
    settle_folder_flush(scratch / "other", {}).ignore();
}

} // namespace
} // namespace quorvine::platform
