#include "core/recording_files.hpp"
#include "core/recording_recovery.hpp"
#include "platform/file_faults.hpp"
#include "platform/files.hpp"
#include "support/testing.hpp"

namespace quorvine::core {
namespace {

using platform::FileFaults;
using test::ScratchFolder;
using testing::ElementsAre;

const std::string stem = "quorvine_2025-03-14_21-05-09";

RecordingMeta live_record() {
    return {.file = stem + ".mp4", .status = "録画中", .started_at = "2025-03-14T21:05:09+09:00"};
}

// A disk that refused the flush of the video's content may have dropped those pages and call them clean to
// the next flush: the live record stays for a start that checks the video again.
TEST(Recovery, AFinishedRecordKeepsItsLiveRecordWhileTheVideoIsNotSurelyOnTheDisk) {
    const ScratchFolder folder;
    RecordingMeta finished = live_record();
    finished.status = "完了";
    folder.write(stem + ".recording.json", recording_meta_json(live_record()));
    folder.write(stem + ".json", recording_meta_json(finished));
    folder.write(stem + ".recording.mp4", "video");
    {
        const FileFaults faults(1, FileFaults::Mode::Once, FileFaults::Target::FailedFlushes);
        EXPECT_TRUE(recover_interrupted_recordings(folder.path()).empty());
        EXPECT_TRUE(faults.triggered());
    }
    EXPECT_THAT(folder.files(), ElementsAre(stem + ".json", stem + ".mp4", stem + ".recording.json"));
    EXPECT_EQ(load_recent_recordings(folder.path()).at(0).status, "完了");

    EXPECT_TRUE(recover_interrupted_recordings(folder.path()).empty());
    EXPECT_THAT(folder.files(), ElementsAre(stem + ".json", stem + ".mp4"));
    const RecordingMeta stored = load_recent_recordings(folder.path()).at(0);
    EXPECT_EQ(stored.status, "完了");
    EXPECT_EQ(folder.read(stored.file), "video");
    EXPECT_EQ(stored.media_stamp.value_or(MediaStamp{}).bytes, 5u);
}

// Each start names every recording that it leaves for a person, once, with its cause in the player's words,
// and touches none of its files.
TEST(Recovery, TellsOfEachRecordingThatItLeavesForAPerson) {
    RecordingMeta finished = live_record();
    finished.status = "完了";
    RecordingMeta without_video = finished;
    without_video.file.clear();
    // Closed before its video was made, but at another start than the one that this stem names.
    RecordingMeta interrupted_elsewhere = without_video;
    interrupted_elsewhere.status = "中断";
    interrupted_elsewhere.started_at = "2025-03-14T21:05:10+09:00";
    const std::string running = recording_meta_json(live_record());
    const auto left = [](const std::string& file, const std::string& cause) {
        return fmt::format("前回の録画を閉じられない（{}{}）: {}。手を付けずに残した", stem, file, cause);
    };
    const std::pair<std::vector<std::pair<std::string, std::string>>, std::string> cases[] = {
        {{{".recording.json", running}, {".recording.mp4", ""}, {".mp4", ""}},
         left(".mp4", "映像がふつうのファイルではないか、録画中の名前と完了後の名前の両方にある")},
        {{{".recording.json", running}, {".json", running}, {".mp4", ""}},
         left(".json", "記録が録画中のままになっている")},
        {{{".recording.json", running},
          {".json", recording_meta_json(without_video)},
          {".recording.mp4", ""}},
         left(".recording.mp4", "記録が指す映像ではない")},
        {{{".json", recording_meta_json(interrupted_elsewhere)}, {".recording.mp4", ""}},
         left(".recording.mp4", "記録が指す映像ではない")},
        {{{".recording.json", running}, {".json/x", ""}, {".mp4", ""}},
         left(".json", "ふつうのファイルではないか、読めない")},
        {{{".recording.json/x", ""}, {".recording.mp4", ""}},
         left(".recording.json", "ふつうのファイルではない")},
        {{{".recording.json", running},
          {".json", recording_meta_json(finished)},
          {".recording.mp4", ""},
          {".mp4", ""}},
         left(".mp4", "録画中の名前と完了後の名前の両方に映像がある")},
    };
    for (const auto& [layout, told] : cases) {
        SCOPED_TRACE(told);
        const ScratchFolder folder;
        for (const auto& [suffix, content] : layout)
            folder.write(stem + suffix, content);
        const std::vector<std::string> before = folder.files();
        for (const int start : {1, 2}) {
            std::vector<std::string> warnings;
            EXPECT_TRUE(recover_interrupted_recordings(folder.path(), warnings).empty()) << start;
            EXPECT_THAT(warnings, ElementsAre(told)) << start;
            EXPECT_EQ(folder.files(), before) << start;
        }
    }
}

} // namespace
} // namespace quorvine::core
