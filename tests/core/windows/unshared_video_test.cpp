#include "core/recording_files.hpp"
#include "core/recording_recovery.hpp"
#include "platform/windows/win32.hpp"
#include "recorder/video_lock.hpp"
#include "support/mp4_boxes.hpp"
#include "support/testing.hpp"

namespace quorvine::core {
namespace {

using namespace test;
using testing::ElementsAre;

const std::string stem = "quorvine_2025-03-14_21-05-09";
const std::string movie = box("ftyp") + box("moov", box("mvex", box("trex", words({0, 1, 1, 100, 6, 0}))));

// Another instance's encoder writes its video through a handle that lets others read it, and no more, and
// holds the video's lock through another. A start beside it finds the lock taken and leaves the video
// untold and untouched, rather than telling of a video that cannot be changed; once both handles are
// closed, the next start closes the recording.
TEST(Recovery, AVideoThatAnEncoderWritesWithoutSharingIsLeftWithoutAWord) {
    const ScratchFolder folder;
    folder.write(stem + ".recording.json",
                 recording_meta_json(
                     {.file = stem + ".mp4", .status = "録画中", .started_at = "2025-03-14T21:05:09+09:00"}));
    const Path video = folder.write(stem + ".recording.mp4", movie + words({400}) + "moof");
    const std::vector<std::string> before = folder.files();
    {
        const platform::Handle encoder(::CreateFileW(platform::long_path(video).c_str(), GENERIC_WRITE,
                                                     FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(static_cast<bool>(encoder));
        const recorder::VideoLock lock = must(recorder::VideoLock::take(video));
        std::vector<std::string> warnings;
        EXPECT_TRUE(recover_interrupted_recordings(folder.path(), warnings).empty());
        EXPECT_THAT(warnings, ElementsAre());
        EXPECT_EQ(folder.files(), before);
    }
    std::vector<std::string> warnings;
    EXPECT_EQ(recover_interrupted_recordings(folder.path(), warnings).size(), 1U);
    EXPECT_THAT(warnings, ElementsAre());
    EXPECT_THAT(folder.files(), ElementsAre(stem + ".json", stem + ".mp4"));
    EXPECT_EQ(folder.read(stem + ".mp4"), movie);
}

// A program that holds the video open keeps the start from closing the recording, and the player is told
// that another program has it, in words rather than the system's sentence: held without sharing, the video
// cannot be opened to be cut; held without its deletion shared, for longer than a rename waits, it cannot
// take its name, which says nothing of the save folder's rights either.
TEST(Recovery, AVideoThatAnotherProgramHoldsIsToldAsHeldByAnotherProgram) {
    const std::pair<DWORD, std::string> holds[] = {
        {0, "ほかのプログラムが開いている"},
        {FILE_SHARE_READ | FILE_SHARE_WRITE, "ほかのプログラムが録画のファイルを開いている"},
    };
    for (const auto& [sharing, cause] : holds) {
        SCOPED_TRACE(sharing);
        const ScratchFolder folder;
        folder.write(
            stem + ".recording.json",
            recording_meta_json(
                {.file = stem + ".mp4", .status = "録画中", .started_at = "2025-03-14T21:05:09+09:00"}));
        const Path video = folder.write(stem + ".recording.mp4", movie);
        const platform::Handle holder(::CreateFileW(platform::long_path(video).c_str(), GENERIC_READ, sharing,
                                                    nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(static_cast<bool>(holder));
        std::vector<std::string> warnings;
        EXPECT_TRUE(recover_interrupted_recordings(folder.path(), warnings).empty());
        EXPECT_THAT(warnings, ElementsAre("前回の録画を閉じられない（" + stem + ".recording.mp4）: " + cause +
                                          "。次の起動でもう一度試す"));
    }
}

} // namespace
} // namespace quorvine::core
