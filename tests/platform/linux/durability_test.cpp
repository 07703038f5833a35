#include "platform/files.hpp"
#include "support/linux/file_call_trace.hpp"
#include "support/testing.hpp"

namespace quorvine::platform {
namespace {

using test::FileCall;
using test::FileCallTrace;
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

} // namespace
} // namespace quorvine::platform
