#include "core/recording_files.hpp"
#include "crash/hand_made_log.hpp"
#include "crash_roads/outcome_invariants.hpp"
#include "platform/files.hpp"
#include "platform/run.hpp"
#include "support/testing.hpp"

#include <gmock/gmock.h>

namespace quorvine::test {
namespace {

/// Videos as the recorder writes them, fragmented a second at a time, at ten frames a second: four seconds
/// of it, one that holds no fragment yet, and the four seconds with the last fragment torn by a cut.
struct Videos {
    std::string whole;
    std::string empty;
    std::string torn;
};

Videos made_videos(const standin::ScratchFolder& scratch) {
    const auto make = [&](std::string_view name, std::string_view frames) {
        const Path video = scratch.path() / to_path(name);
        const platform::RunOutcome made = must(platform::run_command(
            {.program = "ffmpeg",
             .arguments = {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x36:rate=10:duration=4",
                           "-c:v", "mpeg4", "-g", "10", "-movflags", "frag_keyframe+empty_moov", "-frames:v",
                           std::string(frames), to_utf8(video)}}));
        EXPECT_TRUE(made.succeeded()) << made.errors;
        return must(platform::read_file(video));
    };
    Videos videos{make("whole.mp4", "40"), make("empty.mp4", "0")};
    // Well into the last fragment, past the index that FFmpeg puts after it.
    videos.torn = videos.whole.substr(0, videos.whole.size() - 1000);
    return videos;
}

// A record that the start closed as interrupted says what its video plays, as a finished one does: the
// video alone knows how far the recording got, and a record that keeps the live record's empty length, or
// counts other frames, tells the player of a recording that is not there.
TEST(RecordedMatches, TellTheLengthAndFramesOfWhatTheirVideoPlays) {
    const standin::ScratchFolder scratch;
    const Videos videos = made_videos(scratch);
    struct Case {
        const char* name;
        std::string_view status;
        std::int64_t frames;
        double seconds;
        const std::string& video;
        /// Words of the failure, or none.
        std::string_view failure;
    };
    using core::recording_status::complete;
    using core::recording_status::interrupted;
    const std::string nothing;
    for (const auto& [name, status, frames, seconds, video, failure] : {
             Case{"interrupted, as it plays", interrupted, 40, 4.0, videos.whole, ""},
             Case{"interrupted, without its length", interrupted, 40, 0, videos.whole, "seconds"},
             Case{"interrupted, with other frames", interrupted, 25, 4.0, videos.whole, "frames"},
             Case{"interrupted before anything played", interrupted, 0, 0, nothing, ""},
             Case{"interrupted before its first fragment", interrupted, 0, 0, videos.empty, ""},
             Case{"interrupted, with frames that do not play", interrupted, 40, 4.0, nothing,
                  "does not play"},
             // What FFmpeg reads of a torn fragment is no count to hold the record to; its length is.
             Case{"interrupted with a torn tail", interrupted, 30, 3.0, videos.torn, ""},
             Case{"interrupted with a torn tail, without its length", interrupted, 30, 0, videos.torn,
                  "seconds"},
             Case{"finished, as it plays", complete, 40, 4.0, videos.whole, ""},
             Case{"finished, without its length", complete, 40, 0, videos.whole, "seconds"},
             Case{"finished with a torn tail", complete, 40, 4.0, videos.torn, "does not play"},
         }) {
        SCOPED_TRACE(name);
        const Path save_folder = "p/home/Videos/quorvine";
        const core::RecordingPaths paths =
            core::new_recording_paths(save_folder, DateTime{1'767'261'600, 0, 0});
        const core::RecordingMeta record{.file = file_name_of(paths.final_mp4),
                                         .status = std::string(status),
                                         .started_at = "2026-01-01T10:00:00Z",
                                         .duration_sec = seconds,
                                         .frames = frames};
        HandMadeLog log;
        log.folder(root_node, "p", 2).folder(2, "home", 3).folder(3, "Videos", 4).folder(4, "quorvine", 5);
        log.file(5, file_name_of(paths.final_mp4), 6).write(6, 0, video);
        log.file(5, file_name_of(paths.final_json), 7).write(7, 0, core::recording_meta_json(record));
        const RoadLog road{.log = log.operations, .profile = "p"};
        const CutState seen = CutState::build(road.log, road.log.size(), CutMode::Everything);
        const Path state = scratch / name;
        must(seen.write_to(state));

        const CheckedCut checked{
            .road = road, .cut = road.log.size(), .seen = seen, .started_on = seen, .state = state};
        const std::vector<Broken> on_cut = matches_without_length(checked);
        std::vector<std::string> at_end = unfinished_matches(state / save_folder, 1);
        std::erase_if(at_end, [](const std::string& what) {
            return what.ends_with(fmt::format(", not {}", complete));
        });
        if (failure.empty()) {
            EXPECT_THAT(on_cut, testing::IsEmpty()) << on_cut.front().what;
            EXPECT_THAT(at_end, testing::IsEmpty());
        } else {
            EXPECT_THAT(on_cut, testing::ElementsAre(
                                    testing::Field(&Broken::what, testing::HasSubstr(std::string(failure)))));
            EXPECT_THAT(at_end, testing::ElementsAre(testing::HasSubstr(std::string(failure))));
        }
    }
}

} // namespace
} // namespace quorvine::test
