#include "library/cleanup/capacity.hpp"
#include "library/files/json_files.hpp"
#include "library_jobs/scratch_recordings.hpp"
#include "support/linux/file_call_trace.hpp"

namespace quorvine::library {
namespace {

using test::FileCall;
using test::FileCallTrace;
using test::made_in_order;
using test::must;

struct Durability : testing::Test, test::ScratchRecordings {};

// Each step is on the disk before the next begins, so that the next pass after a power cut finds a
// removal that it can finish or undo: never a restored record whose references are gone.
TEST_F(Durability, TheCleanUpFlushesItsJournalAndTheVideosRemovalBeforeItGoesOn) {
    for (const int day : {1, 2})
        settle(day);
    const core::RecordingPaths oldest = paths(1);

    FileCallTrace trace;
    EXPECT_EQ(must(prune_storage(store, videos, 150, test::always)).pruned, 1);
    const std::vector<FileCall> calls = trace.stop();

    EXPECT_TRUE(made_in_order(calls, {{"rename", oldest.pruning_journal},
                                      {"fsync", videos},
                                      {"unlink", oldest.final_mp4},
                                      {"fsync", videos},
                                      {"unlink", oldest.pruning_journal}}));
}

TEST_F(Durability, EveryWayOfReplacingAJsonFileFlushesItsFolderAfterTheRename) {
    const Path file = scratch / "library/file.json";
    for (const auto replace :
         {replace_through_sibling, replace_through_numbered_file, replace_through_random_file}) {
        FileCallTrace trace;
        must(replace(file, "{}"));
        const std::vector<FileCall> calls = trace.stop();
        EXPECT_TRUE(made_in_order(calls, {{"rename", file}, {"fsync", file.parent_path()}}));
    }
}

} // namespace
} // namespace quorvine::library
