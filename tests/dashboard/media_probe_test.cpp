/*
 * Counts how often the timing cache opens MP4 files, using tiny videos whose length and keyframes
 * are known. Each simulated build asks about its videos and then drops the entries it did not ask
 * for. Tests change files or the clock between builds and check the number of reads.
 */
#include "dashboard/media_probe.hpp"
#include "platform/files.hpp"
#include "support/mp4_boxes.hpp"
#include "support/testing.hpp"

namespace quorvine::dashboard {
namespace {

using namespace std::chrono_literals;
using test::box;
using test::words;

/// A keyframe at 0 and then every `delta` milliseconds; `first` sets the second one apart, and makes the
/// file longer.
std::string video_with_keyframes(std::int64_t delta, std::int64_t first = 0) {
    // Each pair is a sample count and a duration. With a `first` of 1000 and a `delta` of 3000 the
    // keyframes fall at 0, 1, 4 and 7 seconds, so the last one up to 5 is 4.0.
    const std::string times = first ? words({0, 2, 1, first, 499, delta}) : words({0, 1, 500, delta});
    return box("moov", test::timing_box("mvhd", 1000, 12'500) +
                           test::track_box("vide", test::timing_box("mdhd", 1000), box("stts", times)));
}

class Mp4Timings : public testing::Test {
protected:
    /// Asks twice about each video, as a build does for a recording with several clips.
    std::uint64_t reads_of_build(std::initializer_list<Path> videos) {
        const std::uint64_t before = probe.mp4_reads();
        for (const Path& video : videos) {
            EXPECT_EQ(probe.mp4_duration(video), 12.5);
            EXPECT_TRUE(probe.keyframe_at_or_before(video, 5));
        }
        // Ends the build; without it no entry would be forgotten.
        probe.forget_unasked();
        return probe.mp4_reads() - before;
    }

    test::ScratchFolder folder;
    const Path one = folder.write("one.mp4", video_with_keyframes(2001));
    const Path two = folder.write("two.mp4", video_with_keyframes(2001));
    /// Long after every file written here, unless a test says otherwise.
    DateTime now = platform::utc_now() + 1h;
    // The clock is read through `this` at each call, so a test can move `now` after construction.
    Mp4TimingCache probe{[this] { return now; }, 1s};
};

TEST_F(Mp4Timings, ABuildReadsOnlyTheMp4sThatAreNewOrHaveChanged) {
    EXPECT_EQ(reads_of_build({one, two}), 2u);
    EXPECT_EQ(reads_of_build({one, two}), 0u);

    const Path three = folder.write("three.mp4", video_with_keyframes(2001));
    EXPECT_EQ(reads_of_build({one, two, three}), 1u);

    folder.write("two.mp4", video_with_keyframes(3000, 1000));
    EXPECT_EQ(probe.keyframe_at_or_before(two, 5), 4.0);
    EXPECT_EQ(probe.keyframe_at_or_before(one, 5), 4.002);
    EXPECT_EQ(reads_of_build({one, two, three}), 0u) << "read once for the build above";

    test::must(platform::remove_file(two));
    EXPECT_FALSE(probe.mp4_duration(two));
    folder.write("two.mp4", video_with_keyframes(2001));
    EXPECT_EQ(reads_of_build({one, two, three}), 1u);
}

TEST_F(Mp4Timings, AFileThatChangedJustBeforeItsLookIsReadAgainByTheNextBuild) {
    now = platform::utc_now();
    folder.write("one.mp4", video_with_keyframes(2001, 500));
    EXPECT_EQ(reads_of_build({one}), 1u);
    EXPECT_EQ(reads_of_build({one}), 1u);
    now = platform::utc_now() + 1h;
    // The last look was still too close to the change to be relied on, so one more read is due
    // before the entry settles.
    EXPECT_EQ(reads_of_build({one}), 1u);
    EXPECT_EQ(reads_of_build({one}), 0u);
}

TEST_F(Mp4Timings, ForgetsWhatNoBuildAsksAbout) {
    EXPECT_EQ(reads_of_build({one, two}), 2u);
    EXPECT_EQ(reads_of_build({one}), 0u);
    EXPECT_EQ(reads_of_build({one, two}), 1u);
}

} // namespace
} // namespace quorvine::dashboard
