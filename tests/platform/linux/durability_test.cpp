#include "platform/file_faults.hpp"
#include "platform/files.hpp"
#include "support/linux/file_call_trace.hpp"
#include "support/testing.hpp"

#include <sys/stat.h>

namespace quorvine::platform {
namespace {

using test::FileCall;
using test::FileCallTrace;
using test::find_call;
using test::made_in_order;
using test::must;
using test::ScratchFolder;

TEST(Durability, EachNameIsFlushedAfterItsDataAndBeforeTheCallReturns) {
    const ScratchFolder scratch;
    must(create_folder(scratch / "other"));
    const Path record = scratch / "record.json";
    const Path moved = scratch / "other/moved";
    scratch.write("video", "frames");
    scratch.write("gone", "");

    FileCallTrace trace;
    must(write_file_atomically(record, scratch / "record.json.tmp", "{}"));
    must(sync_file(scratch / "video"));
    must(rename_durably(scratch / "video", moved));
    must(remove_durably(scratch / "gone"));
    const std::vector<FileCall> calls = trace.stop();

    EXPECT_TRUE(made_in_order(calls, {{"fsync", scratch / "record.json.tmp"},
                                      {"rename", record},
                                      {"fsync", scratch.path()},
                                      {"fdatasync", scratch / "video"},
                                      {"rename", moved},
                                      // The new name before the old one's removal, so that no cut loses both.
                                      {"fsync", scratch / "other"},
                                      {"fsync", scratch.path()},
                                      {"unlink", scratch / "gone"},
                                      {"fsync", scratch.path()}}));
    EXPECT_EQ(scratch.read("record.json"), "{}");
    EXPECT_EQ(scratch.read("other/moved"), "frames");
}

TEST(Durability, AFailedFlushOfTheNewNameKeepsTheOldNameUnflushed) {
    const ScratchFolder scratch;
    must(create_folder(scratch / "other"));
    scratch.write("video", "frames");

    FileCallTrace trace;
    {
        // The first flush, that of the new name's folder, fails; any later one would succeed.
        const FileFaults faults(1, FileFaults::Mode::Once, FileFaults::Target::FailedFlushes);
        EXPECT_EQ(must(rename_durably(scratch / "video", scratch / "other/video")), Durability::AtRisk);
    }
    const std::vector<FileCall> calls = trace.stop();
    // Flushed alone, the old name's removal could outlast a cut that takes the new name: the file under
    // neither.
    EXPECT_TRUE(find_call(calls, "rename", scratch / "other/video"));
    EXPECT_FALSE(find_call(calls, "fsync", scratch.path()));
}

TEST(Durability, APublishedFileWhoseFlushFailedStillHasItsNameFlushed) {
    const ScratchFolder scratch;
    scratch.write("video.part", "frames");

    FileCallTrace trace;
    {
        // The first flush, that of the file's content, fails.
        const FileFaults faults(1, FileFaults::Mode::Once, FileFaults::Target::FailedFlushes);
        EXPECT_EQ(must(publish_file(scratch / "video.part", scratch / "video")), Durability::AtRisk);
    }
    must(write_file_atomically(scratch / "video.json", scratch / "video.json.tmp", "{}"));
    const std::vector<FileCall> calls = trace.stop();
    // The record that names the video must not reach the disk before the video's name does.
    EXPECT_TRUE(made_in_order(calls, {{"rename", scratch / "video"},
                                      {"fsync", scratch.path()},
                                      {"fsync", scratch / "video.json.tmp"},
                                      {"rename", scratch / "video.json"}}));
    EXPECT_EQ(scratch.read("video"), "frames");
}

TEST(Durability, AFileThatTheSystemCannotFlushIsTakenAtItsWord) {
    const ScratchFolder scratch;
    const Path pipe = scratch / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Linux answers a flush of a pipe with EINVAL, as a file system without flushes does.
    must(sync_file(pipe));
}

} // namespace
} // namespace quorvine::platform
