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

} // namespace
} // namespace quorvine::core
