#include "platform/files.hpp"
#include "recorder/video_lock.hpp"
#include "support/testing.hpp"

namespace quorvine::recorder {
namespace {

using test::must;
using test::ScratchFolder;

// Another instance's start that finds the name taken leaves the video as it is, whether a recorder still
// writes it or a cut left it: a video made anew over it would lose what the first instance has written
// before the lock told that it is taken.
TEST(VideoLock, AStartThatFindsItsNameTakenKeepsTheVideoThatHasIt) {
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        const ScratchFolder folder;
        const Path video = folder / "a.recording.mp4";
        std::optional<VideoLock> first(must(VideoLock::create(video)));
        must(platform::write_file(video, "fragment", platform::OpenMode::Append));
        if (!locked)
            first.reset();
        const Result<VideoLock> second = VideoLock::create(video);
        ASSERT_FALSE(second);
        EXPECT_EQ(second.error().kind, ErrorKind::AlreadyExists) << second.error().message;
        EXPECT_EQ(folder.read("a.recording.mp4"), "fragment");
        EXPECT_EQ(VideoLock::take(video).has_value(), !locked);
    }
}

} // namespace
} // namespace quorvine::recorder
