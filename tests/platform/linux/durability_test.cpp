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

// Until the disk takes a name's flush, a power cut may lose the name with everything made in it or that
// replaced it. No flush later asks for it by itself: it is asked again before the next change that relies
// on it, and at once where the call that met the refusal tells its caller nothing of it.
TEST(Durability, ANameThatTheDiskRefusedIsAskedAgainBeforeAnythingReliesOnIt) {
    using Work = std::function<void(const Path&)>;
    struct Case {
        const char* name;
        /// Counted from 1 in `refusing`, which the disk refuses once, or from then on for good.
        int refused_flush;
        FileFaults::Mode mode;
        Work refusing;
        /// On a working disk.
        Work relying;
        /// In order, by their paths below the scratch folder ("" for itself).
        std::vector<std::pair<std::string_view, std::string>> calls;
    };
    const Work nothing = [](const Path&) {};
    const Work make_folders = [](const Path& scratch) { must(create_folders(scratch / "a/b")); };
    const Work save = [](const Path& scratch) {
        must(write_file_atomically(scratch / "x.json", scratch / "x.json.tmp", "{}"));
    };
    for (const Case& c : {
             Case{"a level that was made, before the next level is made in it",
                  1,
                  FileFaults::Mode::Once,
                  make_folders,
                  nothing,
                  {{"mkdir", "a"}, {"fsync", ""}, {"mkdir", "a/b"}}},
             Case{"the last level, before the call returns",
                  2,
                  FileFaults::Mode::Once,
                  make_folders,
                  nothing,
                  {{"mkdir", "a/b"}, {"fsync", "a"}}},
             Case{"a folder whose name the disk kept refusing, before a save in it",
                  1,
                  FileFaults::Mode::ForGood,
                  [](const Path& scratch) { must(create_folders(scratch / "a")); },
                  [](const Path& scratch) {
                      EXPECT_EQ(
                          must(write_file_durably(scratch / "a/x.json", scratch / "a/x.json.tmp", "{}")),
                          Durability::Durable);
                  },
                  {{"fsync", ""}, {"rename", "a/x.json"}}},
             Case{"a save's new name, before the save returns",
                  2,
                  FileFaults::Mode::Once,
                  save,
                  nothing,
                  {{"rename", "x.json"}, {"fsync", ""}}},
             Case{"a save's name that the disk kept refusing, before a rename over it",
                  2,
                  FileFaults::Mode::ForGood,
                  save,
                  [](const Path& scratch) {
                      EXPECT_EQ(must(rename_durably(scratch / "y", scratch / "x.json")), Durability::Durable);
                  },
                  {{"fsync", ""}, {"rename", "x.json"}}},
             Case{"a removal's name that the disk kept refusing, before a removal beside it",
                  1,
                  FileFaults::Mode::ForGood,
                  [](const Path& scratch) {
                      EXPECT_EQ(must(remove_durably(scratch / "x.json")), Durability::AtRisk);
                  },
                  [](const Path& scratch) {
                      EXPECT_EQ(must(remove_durably(scratch / "y")), Durability::Durable);
                  },
                  {{"fsync", ""}, {"unlink", "y"}}},
             Case{"a folder whose name the disk kept refusing, before a file is published below it",
                  2,
                  FileFaults::Mode::ForGood,
                  make_folders,
                  [](const Path& scratch) {
                      must(write_file(scratch / "v.part", "frames"));
                      EXPECT_EQ(must(publish_file(scratch / "v.part", scratch / "a/b/v")),
                                Durability::Durable);
                  },
                  {{"fsync", "a"}, {"rename", "a/b/v"}}},
             Case{"a folder whose name the disk kept refusing, before a file is published out of it",
                  2,
                  FileFaults::Mode::ForGood,
                  make_folders,
                  [](const Path& scratch) {
                      must(write_file(scratch / "a/b/v.part", "frames"));
                      EXPECT_EQ(must(publish_file(scratch / "a/b/v.part", scratch / "v")),
                                Durability::Durable);
                  },
                  {{"fsync", "a"}, {"rename", "v"}}},
         }) {
        SCOPED_TRACE(c.name);
        const ScratchFolder scratch;
        scratch.write("x.json", "old");
        scratch.write("y", "other");
        FileCallTrace trace;
        {
            const FileFaults faults(c.refused_flush, c.mode, FileFaults::Target::FailedFlushes);
            c.refusing(scratch.path());
            EXPECT_TRUE(faults.triggered());
        }
        c.relying(scratch.path());
        const std::vector<FileCall> calls = trace.stop();
        std::vector<test::ExpectedCall> expected;
        for (const auto& [name, below] : c.calls)
            expected.push_back({name, below.empty() ? scratch.path() : scratch / below});
        EXPECT_TRUE(made_in_order(calls, expected));
    }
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
