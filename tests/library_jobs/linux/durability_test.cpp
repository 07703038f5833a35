#include "library/accounts/account_data.hpp"
#include "library/cleanup/capacity.hpp"
#include "library/files/json_files.hpp"
#include "library/layout.hpp"
#include "library_jobs/scratch_recordings.hpp"
#include "platform/file_faults.hpp"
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
TEST_F(Durability, TheCleanUpFlushesItsJournalAndTheVideosAndTheRecordsRemovalsBeforeItGoesOn) {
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
                                      {"unlink", match_record_path(store, test::id_of_day(1))},
                                      {"fsync", matches_dir(store)},
                                      {"unlink", oldest.pruning_journal},
                                      {"fsync", videos}}));
}

// A removal broken off before its video went is undone by putting the journal back as the record, and the
// record's name is on the disk before the pass goes on: a cut could otherwise keep a later removal's flushed
// steps and lose that name, leaving the video with neither its record nor its journal.
TEST_F(Durability, TheCleanUpFlushesTheRecordThatItsUndoPutBackBeforeItGoesOn) {
    for (const int day : {1, 2})
        settle(day);
    const core::RecordingPaths oldest = paths(1);
    must(platform::rename_path(oldest.final_json, oldest.pruning_journal));

    FileCallTrace trace;
    EXPECT_EQ(must(prune_storage(store, videos, 1000, test::always)).pruned, 0);
    const std::vector<FileCall> calls = trace.stop();

    EXPECT_TRUE(made_in_order(calls, {{"rename", oldest.final_json}, {"fsync", videos}}));
    EXPECT_EQ(traces(1), test::wholly_there);
}

// The match data's commit puts the verified data in place of what was there before the attribution that the
// verification commits next calls it committed, and its name is on the disk first: else a cut could keep the
// committed attribution beside the older match data, or none. A flush of it that the disk refused is asked
// again before the commit returns.
TEST_F(Durability, TheMatchDataCommitFlushesItsFolderAfterTheRename) {
    const Path dir = user_dir(test::alice).dir;
    const Path committed = match_data_path(dir, test::alice.puuid, "m.1");
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the folder's flush refused once" : "a working disk");
        must(save_match_data_tentative(dir, test::alice.puuid, {.match_id = "m.1", .rounds_played = 2}));
        FileCallTrace trace;
        {
            std::optional<platform::FileFaults> faults;
            if (refused)
                faults.emplace(1, platform::FileFaults::Mode::Once,
                               platform::FileFaults::Target::FailedFlushes);
            must(commit_match_data(dir, test::alice.puuid, "m.1"));
            EXPECT_TRUE(!faults || faults->triggered());
        }
        const std::vector<FileCall> calls = trace.stop();
        EXPECT_TRUE(made_in_order(calls, {{"rename", committed}, {"fsync", committed.parent_path()}}));
    }
}

using PathOf = std::function<Path(const test::ScratchRecordings&)>;

/// The number of the flush of `folder` that follows the call `name` on `path` in a working pass over days 1
/// and 2, counted as the faults count flushes.
std::int64_t flush_after(std::string_view name, const PathOf& path, const PathOf& folder) {
    const test::ScratchRecordings working;
    for (const int day : {1, 2})
        working.settle(day);
    FileCallTrace trace;
    must(prune_storage(working.store, working.videos, 150, test::always));
    const std::vector<FileCall> calls = trace.stop();
    const std::optional<std::size_t> made = test::find_call(calls, name, path(working));
    EXPECT_TRUE(made);
    const std::optional<std::size_t> at = test::find_call(calls, "fsync", folder(working), made.value_or(0));
    EXPECT_TRUE(at);
    return 1 + std::count_if(
                   calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(at.value_or(0)),
                   [](const FileCall& call) { return call.name == "fsync" || call.name == "fdatasync"; });
}

std::int64_t flush_after_removal(const PathOf& removed, const PathOf& folder) {
    return flush_after("unlink", removed, folder);
}

// A journal whose name the disk did not take when asked may be lost to a cut, which would then leave a
// record naming a removed video: the flush is asked for again before the video goes.
TEST_F(Durability, TheCleanUpAsksAgainForItsJournalsFlushBeforeItRemovesTheVideo) {
    const std::int64_t journal_flush = flush_after(
        "rename", [](const auto& working) { return working.paths(1).pruning_journal; },
        [](const auto& working) { return working.videos; });
    for (const int day : {1, 2})
        settle(day);
    const core::RecordingPaths oldest = paths(1);
    FileCallTrace trace;
    {
        const platform::FileFaults faults(journal_flush, platform::FileFaults::Mode::Once,
                                          platform::FileFaults::Target::FailedFlushes);
        EXPECT_EQ(must(prune_storage(store, videos, 150, test::always)),
                  (PruneReport{.used_bytes = 100, .pruned = 1}));
        EXPECT_TRUE(faults.triggered());
    }
    const std::vector<FileCall> calls = trace.stop();
    const std::size_t renamed = test::find_call(calls, "rename", oldest.pruning_journal).value_or(0);
    const std::size_t unlinked = test::find_call(calls, "unlink", oldest.final_mp4, renamed).value_or(0);
    // The refused flush never reaches the file system, and the one asked for again does.
    std::size_t flushes = 0;
    for (auto at = test::find_call(calls, "fsync", videos, renamed); at && *at < unlinked;
         at = test::find_call(calls, "fsync", videos, *at + 1))
        ++flushes;
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(traces(1), test::wholly_gone);
}

// Until the video's removal is on the disk, a cut may bring the video back beside its journal, and the next
// pass restores its record: the references that it needs are purged only once the removal is flushed. Until
// the match record's removal is on the disk, a cut may bring the record back without its video: the journal
// stays until then, so that the next pass asks for the flush again. Either way a later pass on a disk that
// works again finishes the removal.
TEST_F(Durability, TheCleanUpKeepsItsJournalUntilTheVideosAndTheRecordsRemovalsAreOnTheDisk) {
    const struct {
        const char* refused;
        std::int64_t flush;
        std::string kept;
    } cases[] = {
        {"the video's removal",
         flush_after_removal([](const auto& working) { return working.paths(1).final_mp4; },
                             [](const auto& working) { return working.videos; }),
         "journal record thumbnail attribution owner"},
        {"the match record's removal",
         flush_after_removal(
             [](const auto& working) { return match_record_path(working.store, test::id_of_day(1)); },
             [](const auto& working) { return matches_dir(working.store); }),
         "journal"},
    };
    for (const auto& [refused, flush, kept] : cases) {
        SCOPED_TRACE(refused);
        const test::ScratchRecordings library;
        for (const int day : {1, 2})
            library.settle(day);
        {
            const platform::FileFaults faults(flush, platform::FileFaults::Mode::Once,
                                              platform::FileFaults::Target::FailedFlushes);
            const PruneReport report = must(prune_storage(library.store, library.videos, 150, test::always));
            EXPECT_TRUE(faults.triggered());
            EXPECT_EQ(report.used_bytes, 100);
            EXPECT_EQ(report.pruned, 0);
            EXPECT_EQ(report.problems.size(), 1);
        }
        EXPECT_EQ(library.traces(1), kept);
        EXPECT_EQ(must(prune_storage(library.store, library.videos, 150, test::always)),
                  (PruneReport{.used_bytes = 100, .pruned = 1}));
        EXPECT_EQ(library.traces(1), test::wholly_gone);
        EXPECT_EQ(library.traces(2), test::wholly_there);
    }
}

// A save's caller answers on it and may not touch the folder again for long: a refused flush of the new
// name is asked again before the save returns.
TEST_F(Durability, EveryWayOfReplacingAJsonFileFlushesItsFolderAfterTheRename) {
    const Path file = scratch / "library/file.json";
    for (const auto replace :
         {replace_through_sibling, replace_through_numbered_file, replace_through_random_file}) {
        for (const bool refused : {false, true}) {
            SCOPED_TRACE(refused ? "the folder's flush refused once" : "a working disk");
            FileCallTrace trace;
            {
                // The content's flush first, then the folder's after the rename.
                std::optional<platform::FileFaults> faults;
                if (refused)
                    faults.emplace(2, platform::FileFaults::Mode::Once,
                                   platform::FileFaults::Target::FailedFlushes);
                must(replace(file, "{}"));
                EXPECT_TRUE(!faults || faults->triggered());
            }
            const std::vector<FileCall> calls = trace.stop();
            EXPECT_TRUE(made_in_order(calls, {{"rename", file}, {"fsync", file.parent_path()}}));
        }
    }
}

} // namespace
} // namespace quorvine::library
