#include "core/recording_files.hpp"
#include "support/linux/media_probe.hpp"
#include "support/testing.hpp"

namespace quorvine::core {
namespace {

using namespace test;

const std::string stem = "quorvine_2025-03-14_21-05-09";
constexpr int fps = 30;

/// Three seconds in fragments of ten frames, written as a recording writes them.
std::string fragmented_video(const ScratchFolder& folder) {
    output_of("ffmpeg", {"-v",
                         "error",
                         "-f",
                         "lavfi",
                         "-i",
                         fmt::format("testsrc=d=3:s=64x48:r={}", fps),
                         "-f",
                         "lavfi",
                         "-i",
                         "sine=d=3",
                         "-map",
                         "0",
                         "-map",
                         "1",
                         "-c:v",
                         "libx264",
                         "-threads",
                         "1",
                         "-g",
                         "10",
                         "-movflags",
                         "empty_moov+frag_keyframe+default_base_moof",
                         folder / "video.mp4"});
    return folder.read("video.mp4");
}

// The live record says 0 until the recording ends; a recording closed at the next start is as long as what
// its video holds.
TEST(Recovery, TakesTheLengthThatTheVideoHoldsWhereItCanBeRead) {
    const ScratchFolder made;
    const std::string whole = fragmented_video(made);
    struct Case {
        std::string video;
        /// Where a cut left it: before it took its final name or after.
        std::string suffix;
        bool readable = true;
        /// Or as a cut left it, before its first content reached the disk.
        bool live_record_reads = true;
    };
    const Case cases[] = {
        {whole, ".recording.mp4"},
        {whole.substr(0, whole.size() * 3 / 4), ".recording.mp4"},
        {whole.substr(0, whole.size() / 3), ".mp4"},
        {whole.substr(0, 1000), ".recording.mp4", false},
        {"no video at all", ".recording.mp4", false},
        {whole.substr(0, whole.size() * 3 / 4), ".recording.mp4", true, false},
        {whole.substr(0, whole.size() / 3), ".mp4", true, false},
    };
    for (const Case& tried : cases) {
        const ScratchFolder folder;
        const RecordingMeta live{
            .file = stem + ".mp4", .status = "録画中", .started_at = "2025-03-14T21:05:09+09:00"};
        folder.write(stem + ".recording.json", tried.live_record_reads ? recording_meta_json(live) : "");
        folder.write(stem + tried.suffix, tried.video);

        const std::vector<RecordingMeta> recovered = recover_interrupted_recordings(folder.path());
        ASSERT_EQ(recovered.size(), 1u);
        const Path video = folder / (stem + ".mp4");
        const std::int64_t frames = tried.readable ? std::ssize(decode_colours(video)) : 0;
        EXPECT_EQ(recovered[0].frames, frames) << tried.video.size();
        EXPECT_DOUBLE_EQ(recovered[0].duration_sec, static_cast<double>(frames) / fps) << tried.video.size();
        EXPECT_EQ(load_recent_recordings(folder.path()).at(0), recovered[0]);
    }
    EXPECT_EQ(std::ssize(decode_colours(made / "video.mp4")), 3 * fps);
}

} // namespace
} // namespace quorvine::core
