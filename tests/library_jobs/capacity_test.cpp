/*
 * Runs the storage clean-up over small recordings and checks what a limit removes, what must be
 * spared and how the next pass takes up an interrupted removal. The fixture settles three
 * recordings, the callback passed as may_prune can stop or disturb a pass at a chosen step, and
 * the traces of a day then show how far its removal got. A removal turns the recording's own
 * record into a journal, removes the video and drops the journal last, so what lies on the disk
 * decides whether the next pass undoes the removal or finishes it.
 */
#include "library/cleanup/capacity.hpp"

#include "library/matches/mode_filter_state.hpp"
#include "library_jobs/scratch_recordings.hpp"
#include "support/fault_sweep.hpp"

#include <optional>

namespace quorvine::library {
namespace {

using test::id_of_day;
using test::must;
using test::wholly_gone;
using test::wholly_there;
using testing::ElementsAre;

struct Capacity : testing::Test, test::ScratchRecordings {
    Capacity() {
        // Settled out of day order, so that removing by order of creation would not pass for
        // removing the oldest.
        for (const int day : {3, 1, 2})
            settle(day);
    }

    PruneReport prune(std::uint64_t limit_bytes, const MayContinue& may_prune = test::always) const {
        return must(prune_storage(store, videos, limit_bytes, may_prune));
    }

    std::vector<std::string> all_traces() const { return {traces(1), traces(2), traces(3)}; }
};

TEST_F(Capacity, RemovesTheOldestUntilTheFolderFits) {
    const Path match_data = add_match_data(test::alice, {.match_id = "match-" + id_of_day(1)});
    EXPECT_EQ(prune(300), (PruneReport{.used_bytes = 300}));
    // A refusal from may_prune outranks even a limit of zero: the 300 bytes are counted, and
    // nothing goes.
    EXPECT_EQ(prune(0, [] { return false; }), (PruneReport{.used_bytes = 300}));
    // A recording counts 100 bytes here: 300 is over 299, so day 1 goes and the pass stops at 200.
    EXPECT_EQ(prune(299), (PruneReport{.used_bytes = 200, .pruned = 1}));
    EXPECT_THAT(all_traces(), ElementsAre(wholly_gone, wholly_there, wholly_there));
    EXPECT_TRUE(platform::path_exists(match_data));
}

TEST_F(Capacity, SparesARecordingOfWhichAnyAccountHasStarredAClip) {
    star(test::bob, id_of_day(1) + ":kill-2");
    // The id with _2 after it names another recording, so this star must not protect day 2. Day 1
    // is spared by bob's star, and day 2 goes as the next oldest.
    star(test::alice, id_of_day(2) + "_2:kill-2");
    EXPECT_EQ(prune(200).pruned, 1);
    EXPECT_THAT(all_traces(), ElementsAre(wholly_there, wholly_gone, wholly_there));

    // Stars that cannot be read might protect any recording, so the pass fails without removing
    // one, even at limit 0.
    put(account_ui_prefs_path(user_dir(test::bob).dir, test::bob.puuid), "{damaged");
    EXPECT_FALSE(prune_storage(store, videos, 0, test::always));
    EXPECT_THAT(all_traces(), ElementsAre(wholly_there, wholly_gone, wholly_there));
}

TEST_F(Capacity, TouchesNothingThatIsNotProvablyOursToDelete) {
    edit_record(id_of_day(1), [](records::MatchRecord& record) { mark_mode_filter_discard(record, "hurm"); });
    put(match_record_path(store, id_of_day(2)), "{damaged");
    put(paths(3).final_mp4, "another video under our name");
    record(4);
    put(paths(4).final_json, "{damaged");
    record(5, [](core::RecordingMeta& meta) { meta.status = core::recording_status::running; });
    must(platform::rename_path(paths(5).final_json, paths(5).recording_json));
    must(platform::rename_path(paths(5).final_mp4, paths(5).recording_mp4));
    scratch.write("videos/holiday.mp4", "not ours");
    // A readable record is not enough under a foreign file name: this is a copy of day 1's.
    scratch.write("videos/holiday.json", must(platform::read_file(paths(1).final_json)));
    // Taken before day 6 exists, so the comparison below also requires that day 6, the one
    // recording that may go, leaves nothing behind.
    const auto expected = contents();

    record(6);
    EXPECT_EQ(prune(0), (PruneReport{.used_bytes = 300, .pruned = 1}));
    EXPECT_EQ(contents(), expected);
}

TEST_F(Capacity, LeavesWhatTheClipsNeed) {
    const Path clip = put(clips_dir(store) / "clip.mp4");
    edit_record(id_of_day(1), [&](records::MatchRecord& record) { record.clips = {{{to_utf8(clip)}}}; });
    EXPECT_EQ(prune(200).pruned, 1);
    // The video and the record beside it are gone; the match record that names the clip stays.
    EXPECT_EQ(traces(1), "record thumbnail attribution owner");
    EXPECT_TRUE(platform::path_exists(clip));
}

TEST_F(Capacity, UndoesARemovalThatStoppedBeforeTheVideo) {
    // Permission ends once the journal exists, which stops the pass between the journal and the
    // video.
    prune(200, [&] { return !platform::path_exists(paths(1).pruning_journal); });
    EXPECT_EQ(traces(1), "video journal record thumbnail attribution owner");
    // The limit already holds, so this pass removes nothing and just turns the journal back into
    // the record.
    EXPECT_EQ(prune(300), (PruneReport{.used_bytes = 300}));
    EXPECT_EQ(traces(1), wholly_there);
}

TEST_F(Capacity, FinishesARemovalEvenInAFormerSaveFolder) {
    // Permission lasts while the video exists, so the pass stops after removing it; from there the
    // removal can only be finished.
    prune(200, [&] { return platform::path_exists(paths(1).final_mp4); });
    EXPECT_EQ(traces(1), "journal record thumbnail attribution owner");
    must(platform::create_folder(scratch / "new"));
    // The new folder is empty, so used_bytes stays 0. The pending removal is reached through the
    // store, while days 2 and 3 in the old folder stay despite limit 0.
    EXPECT_EQ(must(prune_storage(store, scratch / "new", 0, test::always)), (PruneReport{.pruned = 1}));
    EXPECT_THAT(all_traces(), ElementsAre(wholly_gone, wholly_there, wholly_there));
}

TEST_F(Capacity, ReportsAJournalBesideItsRecordAndCountsTheVideoOnce) {
    // Both files describe the same 100 bytes, so the total must be 300, not 400.
    put(paths(1).pruning_journal, must(platform::read_file(paths(1).final_json)));
    EXPECT_EQ(prune(300), (PruneReport{{id_of_day(1) + ": の削除記録と録画情報が重複しています。"}, 300}));
}

TEST_F(Capacity, SparesAVideoThatChangedAfterTheScan) {
    // The callback swaps the video after the sizes were counted; put returns the written path, so
    // the check yields true and pruning goes on.
    const PruneReport report = prune(200, [&] { return !put(paths(1).final_mp4, "another video").empty(); });
    EXPECT_THAT(
        report.problems,
        ElementsAre(id_of_day(1) + " の容量整理を完了できません: 集計後に録画ファイルが変更されました"));
    // Day 1 keeps its changed video, and day 2 goes in its place to meet the limit.
    EXPECT_THAT(all_traces(), ElementsAre(wholly_there, wholly_gone, wholly_there));
}

TEST_F(Capacity, APurgeThatKeepsFailingCostsNoFurtherVideo) {
    // The damaged owners file makes the purge of day 1's references fail after its video is gone.
    // The 100 bytes are freed all the same, so the second pass is already at 200 and must not take
    // day 2.
    put(owners_path(store.community_dir), "{damaged");
    for (int pass = 0; pass < 2; ++pass) {
        const PruneReport report = prune(200);
        EXPECT_EQ(report.used_bytes, 200);
        EXPECT_EQ(report.problems.size(), 1);
    }
    EXPECT_TRUE(platform::path_exists(paths(2).final_mp4));
}

TEST(CapacityUnderFailingFlushes, RemovesExactlyWhatTheLimitNeedsAndFinishesEachRemoval) {
    // Emplaced anew for each round, so that no round starts from what an earlier fault left.
    std::optional<test::ScratchRecordings> scene;
    PruneReport report;
    test::sweep_flush_faults(
        [&] {
            scene.emplace();
            for (const int day : {3, 1, 2})
                scene->settle(day);
        },
        [&] { report = must(prune_storage(scene->store, scene->videos, 200, test::always)); },
        [&] {
            EXPECT_EQ(report.used_bytes, 200);
            // A save of the references whose content the disk refused keeps them, and the journal with
            // them: the next pass finishes the removal, and removes nothing more.
            const PruneReport next = must(prune_storage(scene->store, scene->videos, 200, test::always));
            EXPECT_EQ(report.pruned + next.pruned, 1);
            // next.pruned may be 0 or 1, so it is compared with itself; what this checks is the
            // total and that no problem is left.
            EXPECT_EQ(next, (PruneReport{.used_bytes = 200, .pruned = next.pruned}));
            // No journal is left, and so nothing that would hold the mode filter back.
            EXPECT_THAT((std::vector{scene->traces(1), scene->traces(2), scene->traces(3)}),
                        ElementsAre(wholly_gone, wholly_there, wholly_there));
        });
}

} // namespace
} // namespace quorvine::library
