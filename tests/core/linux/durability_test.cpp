#include "core/recording_files.hpp"
#include "support/linux/file_call_trace.hpp"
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

} // namespace
} // namespace quorvine::core
