#include "core/recording_files.hpp"
#include "crash/hand_made_log.hpp"
#include "crash_roads/outcome_invariants.hpp"
#include "platform/files.hpp"
#include "platform/run.hpp"
#include "support/testing.hpp"

#include <gmock/gmock.h>

namespace quorvine::test {
namespace {

/// Four seconds of video at ten frames a second, as FFmpeg writes them.
std::string four_seconds_of_video(const standin::ScratchFolder& scratch) {
    const Path video = scratch / "made.mp4";
    const platform::RunOutcome made = must(platform::run_command(
        {.program = "ffmpeg",
         .arguments = {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x36:rate=10:duration=4", "-c:v",
                       "mpeg4", to_utf8(video)}}));
    EXPECT_TRUE(made.succeeded()) << made.errors;
    return must(platform::read_file(video));
}

// A record that the start closed as interrupted says what its video plays, as a finished one does: the
// video alone knows how far the recording got, and a record that keeps the live record's empty length, or
// counts other frames, tells the player of a recording that is not there.
TEST(RecordedMatches, TellTheLengthAndFramesOfWhatTheirVideoPlays) {
    const standin::ScratchFolder scratch;
    const std::string video_bytes = four_seconds_of_video(scratch);
    struct Case {
        const char* name;
        std::string_view status;
        std::int64_t frames;
        double seconds;
        bool plays;
        /// Words of the failure, or none.
        std::string_view failure;
    };
    using core::recording_status::complete;
    using core::recording_status::interrupted;
    for (const auto& [name, status, frames, seconds, plays, failure] : {
             Case{"interrupted, as it plays", interrupted, 40, 4.0, true, ""},
             Case{"interrupted, without its length", interrupted, 40, 0, true, "seconds"},
             Case{"interrupted, with other frames", interrupted, 25, 4.0, true, "frames"},
             Case{"interrupted before anything played", interrupted, 0, 0, false, ""},
             Case{"interrupted, with frames that do not play", interrupted, 40, 4.0, false, "does not play"},
             Case{"finished, as it plays", complete, 40, 4.0, true, ""},
             Case{"finished, without its length", complete, 40, 0, true, "seconds"},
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
        log.file(5, file_name_of(paths.final_mp4), 6).write(6, 0, plays ? video_bytes : std::string());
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
