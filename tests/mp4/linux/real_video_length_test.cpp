#include "base/numbers.hpp"
#include "base/text.hpp"
#include "mp4/video_length.hpp"
#include "platform/run.hpp"
#include "support/mp4_boxes.hpp"
#include "support/testing.hpp"

#include <fstream>

namespace quorvine::mp4 {
namespace {

constexpr int fps = 30;

std::int64_t frames_by_ffprobe(const std::string& video) {
    const std::string count =
        test::output_of("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v", "-show_entries",
                                    "stream=nb_read_frames", "-of", "csv=p=0", video});
    return parse_integer<std::int64_t>(trim(count, " \n,")).value();
}

// Without an empty movie box the first fragment's samples are in the movie's own table, and the later
// fragments hold the rest.
TEST(VideoLength, AgreesWithFfprobeInEveryLayoutThatFfmpegWrites) {
    const test::ScratchFolder folder;
    const std::string video = to_utf8(folder / "video.mp4");
    // The last is a plain file with its movie box at the end.
    for (const std::string layout : {"empty_moov+frag_keyframe+default_base_moof", "frag_keyframe",
                                     "frag_keyframe+default_base_moof", "faststart", ""}) {
        std::vector<std::string> arguments{
            "-v", "error", "-y",      "-f",       "lavfi", "-i", fmt::format("testsrc=d=3:s=64x48:r={}", fps),
            "-f", "lavfi", "-i",      "sine=d=3", "-map",  "0",  "-map",
            "1",  "-c:v",  "libx264", "-threads", "1",     "-g", "10"};
        if (!layout.empty())
            arguments.insert(arguments.end(), {"-movflags", layout});
        arguments.push_back(video);
        test::output_of("ffmpeg", arguments);
        const std::int64_t frames = frames_by_ffprobe(video);
        ASSERT_EQ(frames, 3 * fps) << layout;
        const std::optional<VideoLength> length = read_video_length(to_path(video));
        ASSERT_TRUE(length) << layout;
        EXPECT_EQ(length->frames, frames) << layout;
        EXPECT_DOUBLE_EQ(length->seconds, static_cast<double>(frames) / fps) << layout;
    }
}

// A fragment of samples of no bytes and no duration makes FFmpeg refuse the whole file, so the length says
// nothing of it rather than claim frames that no player shows.
TEST(VideoLength, ClaimsNoFramesOfAFileThatFfmpegRefuses) {
    const test::ScratchFolder folder;
    const std::string video = to_utf8(folder / "video.mp4");
    test::output_of("ffmpeg",
                    {"-v", "error", "-y", "-f", "lavfi", "-i", fmt::format("testsrc=d=2:s=64x48:r={}", fps),
                     "-c:v", "libx264", "-threads", "1", "-g", "10", "-movflags",
                     "empty_moov+frag_keyframe+default_base_moof", video});
    ASSERT_EQ(read_video_length(to_path(video)), (VideoLength{2 * fps, 2.0}));
    ASSERT_EQ(frames_by_ffprobe(video), 2 * fps);

    // Track 1, samples of no bytes and no duration by default, a byte of media data for each.
    using test::box;
    using test::words;
    constexpr std::int64_t samples = 100'000;
    const auto moof = [&](std::int64_t data_offset) {
        return box("moof", box("traf", box("tfhd", words({0x20018, 1, 0, 0})) +
                                           box("trun", words({1, samples, data_offset}))));
    };
    std::ofstream(to_path(video), std::ios::binary | std::ios::app)
        << moof(std::ssize(moof(0)) + 8) << box("mdat", std::string(samples, '\x01'));
    const platform::RunOutcome probed = test::must(platform::run_command(
        platform::Command{"ffprobe",
                          {"-v", "error", "-count_frames", "-select_streams", "v", "-show_entries",
                           "stream=nb_read_frames", "-of", "csv=p=0", video}},
        {}));
    EXPECT_FALSE(probed.succeeded()) << probed.output;
    EXPECT_EQ(trim(probed.output, " \n,"), "");
    EXPECT_EQ(read_video_length(to_path(video)), std::nullopt);
}

} // namespace
} // namespace quorvine::mp4
