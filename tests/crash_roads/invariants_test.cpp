#include "crash_roads/invariants.hpp"
#include "platform/files.hpp"
#include "platform/run.hpp"
#include "support/testing.hpp"

namespace quorvine::test {
namespace {

/// A video as the recorder writes it, fragmented a second at a time, at ten frames a second.
std::string made_video(const standin::ScratchFolder& scratch, std::string_view frames) {
    const Path video = scratch.path() / to_path(fmt::format("made-{}.mp4", frames));
    const platform::RunOutcome made = must(platform::run_command(
        {.program = "ffmpeg",
         .arguments = {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x36:rate=10:duration=4", "-c:v",
                       "mpeg4", "-g", "10", "-movflags", "frag_keyframe+empty_moov", "-frames:v",
                       std::string(frames), to_utf8(video)}}));
    EXPECT_TRUE(made.succeeded()) << made.errors;
    return must(platform::read_file(video));
}

// What FFmpeg reads of a video is asked once for the same bytes, and never stands for other bytes at the
// same path: the cut states of a road put a video that the cut changed where another one was read before.
TEST(VideoReads, AnswerForTheBytesThatTheFileHoldsNow) {
    const standin::ScratchFolder scratch;
    const std::string whole = made_video(scratch, "40");
    const std::string shorter = made_video(scratch, "20");
    const Path video = scratch.path() / "video.mp4";
    struct Case {
        const char* name;
        const std::string bytes;
        /// The frames that it plays, or none where FFmpeg complains.
        std::optional<std::int64_t> frames;
    };
    for (const auto& [name, bytes, frames] : {
             Case{"whole", whole, 40},
             Case{"shorter", shorter, 20},
             // Well into the last fragment, past the index that FFmpeg puts after it.
             Case{"torn", whole.substr(0, whole.size() - 1000), std::nullopt},
             Case{"whole again", whole, 40},
         }) {
        SCOPED_TRACE(name);
        must(platform::write_file(video, bytes, platform::OpenMode::Replace));
        const std::optional<Playback> played = play(video);
        EXPECT_EQ(played ? std::optional(played->frames) : std::nullopt, frames);
        std::string complaints;
        EXPECT_TRUE(read_video(video, &complaints).has_value());
        EXPECT_EQ(complaints.empty(), frames.has_value()) << complaints;
    }
}

} // namespace
} // namespace quorvine::test
