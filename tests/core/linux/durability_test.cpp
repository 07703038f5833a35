#include "core/recording_files.hpp"
#include "support/linux/file_call_trace.hpp"
#include "support/mp4_boxes.hpp"
#include "support/testing.hpp"

namespace quorvine::core {
namespace {

using namespace test;

// After a power cut the record must never say that a video is finished which the disk does not hold.
TEST(Durability, AFinishedRecordIsWrittenOnlyAfterItsVideoAndItsNameAreOnTheDisk) {
    const ScratchFolder folder;
    const RecordingPaths paths = recording_paths_for_stem(folder.path(), "quorvine_2025-03-14_21-05-09");
    RecordingMeta record{.file = "quorvine_2025-03-14_21-05-09.mp4",
                         .status = "録画中",
                         .started_at = "2025-03-14T21:05:09.123+09:00"};
    must(write_recording_meta(paths.recording_json, record));
    folder.write(file_name_of(paths.recording_mp4), "fragments");
    record.status = "完了";

    FileCallTrace trace;
    must(finalize_recording_files(paths, record));
    const std::vector<FileCall> calls = trace.stop();

    EXPECT_TRUE(made_in_order(calls, {{"fdatasync", paths.recording_mp4},
                                      {"rename", paths.final_mp4},
                                      {"fsync", folder.path()},
                                      {"fsync", with_extension(paths.final_json, "json.tmp")},
                                      {"rename", paths.final_json},
                                      {"fsync", folder.path()},
                                      {"unlink", paths.recording_json},
                                      {"fsync", folder.path()}}));
}

// Else a power cut could keep the record of the shorter video beside the torn fragment that it cut off.
TEST(Durability, ATornFragmentIsCutOnTheDiskBeforeTheRecordThatGivesTheLengthWithoutIt) {
    const ScratchFolder folder;
    const std::string stem = "quorvine_2025-03-14_21-05-09";
    const RecordingPaths paths = recording_paths_for_stem(folder.path(), stem);
    must(write_recording_meta(
        paths.recording_json,
        {.file = stem + ".mp4", .status = "録画中", .started_at = "2025-03-14T21:05:09+09:00"}));
    // The crash came after the video took its final name, whose flush then held the torn fragment.
    const std::string movie =
        box("ftyp") + box("moov", box("mvex", box("trex", words({0, 1, 1, 100, 6, 0}))));
    folder.write(file_name_of(paths.final_mp4), movie + words({400}) + "moof");

    FileCallTrace trace;
    ASSERT_EQ(recover_interrupted_recordings(folder.path()).size(), 1U);
    const std::vector<FileCall> calls = trace.stop();

    EXPECT_EQ(folder.read(file_name_of(paths.final_mp4)), movie);
    EXPECT_TRUE(made_in_order(
        calls, {{"truncate", paths.final_mp4}, {"fsync", paths.final_mp4}, {"rename", paths.final_json}}));
}

} // namespace
} // namespace quorvine::core
