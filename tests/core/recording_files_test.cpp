#include "core/recording_files.hpp"
#include "platform/file_faults.hpp"
#include "support/testing.hpp"

#include <cmath>

namespace quorvine::core {
namespace {

using platform::FileFaults;
using test::must;
using test::ScratchFolder;
using testing::ElementsAre;

const std::string stem = "quorvine_2025-03-14_21-05-09";

RecordingMeta live_record(const std::string& own_stem = stem) {
    return {.file = own_stem + ".mp4", .status = "録画中", .started_at = "2025-03-14T21:05:09.123+09:00"};
}

TEST(RecordingMeta, HasThisFormOnDisk) {
    RecordingMeta record = live_record("a");
    record.duration_sec = std::nan("");
    record.tracks = {{"ゲーム", true}};
    EXPECT_EQ(recording_meta_json(record), R"({
  "version": 1,
  "file": "a.mp4",
  "status": "録画中",
  "started_at": "2025-03-14T21:05:09.123+09:00",
  "duration_sec": 0.0,
  "mid_match": false,
  "game_window_capture": false,
  "match": {
    "id": null,
    "map": null,
    "mode": null,
    "loading_at": null,
    "ingame_at": null,
    "ended_at": null
  },
  "stop_reason": null,
  "encoder": null,
  "tracks": [
    {
      "label": "ゲーム",
      "recorded": true,
      "error": null
    }
  ],
  "frames": 0,
  "late_frames": 0,
  "error": null,
  "finalize_error": null
})");

    record.duration_sec = 12.5;
    record.media_stamp = {1, 2};
    record.captured_by = CapturedByUser{"u"};
    EXPECT_EQ(must(parse_recording_meta(recording_meta_json(record))), record);
    EXPECT_EQ(captured_by_to_value(record.captured_by), (json::Object{{"kind", "user"}, {"user_id", "u"}}));
}

TEST(RecordingFiles, AStemIsNeverReused) {
    const ScratchFolder folder;
    const DateTime now = *parse_rfc3339(live_record().started_at);
    EXPECT_EQ(file_name_of(new_recording_paths(folder.path(), now).final_mp4), stem + ".mp4");
    folder.write(stem + ".pruning.json", "");
    folder.write(stem + "_2.recording.json", "");
    EXPECT_EQ(file_name_of(new_recording_paths(folder.path(), now).final_mp4), stem + "_3.mp4");
}

TEST(RecordingFiles, OnlyOurOwnNamesGiveAStartTime) {
    for (const char* suffix : {"", "_2", "_4294967295"})
        EXPECT_TRUE(recording_start_from_name(live_record(stem + suffix), stem + suffix)) << suffix;
    for (const char* suffix : {"_", "_1", "_02", "_+2", "_4294967296", "x"})
        EXPECT_FALSE(recording_start_from_name(live_record(stem + suffix), stem + suffix)) << suffix;
    EXPECT_FALSE(recording_start_from_name(live_record("other"), stem));
}

TEST(RecordingFiles, FinalisingWithoutAVideoKeepsTheRecord) {
    const ScratchFolder folder;
    RecordingMeta record = live_record();
    folder.write(stem + ".recording.json", "");
    must(finalize_recording_files(recording_paths_for_stem(folder.path(), stem), record));
    EXPECT_EQ(record.file, "");
    EXPECT_THAT(folder.files(), ElementsAre(stem + ".json"));
}

TEST(RecordingFiles, FinalisingCutAnywhereIsFinishedByRecovery) {
    for (const auto mode : {FileFaults::Mode::Once, FileFaults::Mode::ForGood}) {
        bool was_cut = true;
        for (int operation = 1; was_cut; ++operation) {
            const ScratchFolder folder;
            RecordingMeta record = live_record();
            folder.write(stem + ".recording.mp4", "video");
            folder.write(stem + ".recording.json", recording_meta_json(record));
            record.status = "完了";
            {
                const FileFaults faults(operation, mode);
                finalize_recording_files(recording_paths_for_stem(folder.path(), stem), record).ignore();
                was_cut = faults.triggered();
            }
            const bool recovered = !recover_interrupted_recordings(folder.path()).empty();

            const RecordingMeta stored = load_recent_recordings(folder.path()).at(0);
            EXPECT_EQ(stored.status, recovered ? "中断" : "完了") << operation;
            EXPECT_EQ(folder.read(stored.file), "video");
            EXPECT_EQ(stored.media_stamp.value().bytes, 5u);
        }
    }
}

TEST(RecordingFiles, RecoveryLeavesDoubtfulFilesAlone) {
    const std::vector<std::vector<std::string>> neighbours = {
        {}, {".recording.mp4", ".mp4"}, {".recording.mp4", ".json"}};
    for (const std::vector<std::string>& suffixes : neighbours) {
        const ScratchFolder folder;
        folder.write(stem + ".recording.json", recording_meta_json(live_record()));
        for (const std::string& suffix : suffixes)
            folder.write(stem + suffix, "");
        const std::vector<std::string> before = folder.files();
        EXPECT_TRUE(recover_interrupted_recordings(folder.path()).empty());
        EXPECT_EQ(folder.files(), before);
    }
}

TEST(RecordingFiles, ListsTheNewestFinishedRecords) {
    const ScratchFolder folder;
    for (const char* name :
         {"quorvine_1.json", "quorvine_3.json", "quorvine_2.json", "quorvine_4.recording.json", "x.json"})
        folder.write(name, recording_meta_json({.started_at = name}));
    folder.write("quorvine_5.json", "{");

    const auto started = [](const char* at) { return testing::Field(&RecordingMeta::started_at, at); };
    EXPECT_THAT(load_recent_recordings(folder.path(), 2),
                ElementsAre(started("quorvine_3.json"), started("quorvine_2.json")));
}

} // namespace
} // namespace quorvine::core
