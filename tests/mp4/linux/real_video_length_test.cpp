#include "base/numbers.hpp"
#include "base/text.hpp"
#include "mp4/video_length.hpp"
#include "support/testing.hpp"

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

} // namespace
} // namespace quorvine::mp4
