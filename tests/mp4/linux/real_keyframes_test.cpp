/*
 * Compares the keyframe reader with ffprobe on real videos that FFmpeg encodes, once without and
 * once with reordered frames. Both passes write the same path, so ffprobe and the reader must look
 * at it before the next encoding replaces it.
 */
#include "base/numbers.hpp"
#include "base/text.hpp"
#include "mp4/keyframes.hpp"
#include "support/testing.hpp"

namespace quorvine::mp4 {
namespace {

std::vector<double> keyframes_by_ffprobe(const std::string& video) {
    const std::string packets =
        test::output_of("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries",
                                    "packet=dts_time,flags", "-of", "csv=p=0", video});
    std::vector<double> times;
    // A keyframe's line reads like "0.500000,K__", so splitting at ",K" leaves its time, and lines
    // of other packets do not split and are skipped.
    for (const std::string_view line : split_lines(packets))
        if (const auto fields = split_first(line, ",K"))
            times.push_back(parse_double(fields->first).value());
    return times;
}

TEST(Keyframes, AgreeWithFfprobe) {
    const test::ScratchFolder folder;
    const std::string video = to_utf8(folder / "video.mp4");
    // Reordered frames give the track an edit list.
    for (const char* reordered_frames : {"0", "2"}) {
        test::output_of("ffmpeg", {"-v",
                                   "error",
                                   "-y",
                                   "-f",
                                   "lavfi",
                                   "-i",
                                   "sine=d=4",
                                   "-f",
                                   "lavfi",
                                   "-i",
                                   "testsrc=d=4:s=64x48:r=30000/1001",
                                   "-map",
                                   "0",
                                   "-map",
                                   "1",
                                   "-c:v",
                                   "libx264",
                                   "-threads",
                                   "1",
                                   "-bf",
                                   reordered_frames,
                                   "-force_key_frames",
                                   "0.5,1.7,3.1",
                                   video});
        const std::vector<double> expected = keyframes_by_ffprobe(video);
        // The opening frame and the three forced ones. The assertion also keeps the loop below
        // from passing on an empty list.
        ASSERT_EQ(expected.size(), 4u);
        const Mp4Timing timing = read_mp4_keyframes(to_path(video)).value();
        // Four seconds are not a whole number of frames at 30000/1001, so the length cannot be
        // exact.
        EXPECT_NEAR(timing.duration_sec, 4, 0.05);
        for (std::size_t index = 0; index < expected.size(); ++index) {
            // Nothing comes before the first keyframe, so asking just ahead of it must give that
            // keyframe itself.
            const double before = expected[index == 0 ? 0 : index - 1];
            // A millisecond is far less than the 33 between frames, so the two questions fall on
            // either side of this keyframe and no other.
            EXPECT_NEAR(timing.video.keyframe_at_or_before(expected[index] + 0.001).value(), expected[index],
                        1e-6);
            EXPECT_NEAR(timing.video.keyframe_at_or_before(expected[index] - 0.001).value(), before, 1e-6);
        }
    }
}

} // namespace
} // namespace quorvine::mp4
