#include "library/cleanup/capacity.hpp"
#include "library/matches/mode_filter_state.hpp"
#include "library_jobs/unwanted_recording.hpp"
#include "support/fault_sweep.hpp"
#include "support/linux/environment.hpp"

namespace quorvine::library {
namespace {

using test::id_of_day;
using test::must;
using test::wholly_gone;
using test::wholly_there;

/// Sweeps the faults through `work`, starting each time from the scene as it is now.
void sweep_faults(const test::ScratchRecordings& scene, const std::function<void()>& work,
                  const std::function<void()>& check) {
    // A video that is put back is a new file, which the stamp in its record would disown.
    for (core::RecordingMeta meta : core::load_recent_recordings(scene.videos)) {
        meta.media_stamp.reset();
        scene.put(with_extension(scene.videos / meta.file, "json"), core::recording_meta_json(meta));
    }
    const auto untouched = scene.contents();
    test::sweep_file_faults([&] { scene.restore(untouched); }, work, check);
}

TEST(FaultSweep, CleanUpLeavesNothingHalfRemovedAndLosesNothingProtected) {
    const test::ScratchRecordings scene;
    for (const int day : {1, 2, 3})
        scene.settle(day);
    scene.star(test::bob, id_of_day(1) + ":ace");
    scene.edit_record(id_of_day(2),
                      [](records::MatchRecord& record) { mark_mode_filter_discard(record, "hurm"); });
    scene.set_archive(test::alice, {"match-" + id_of_day(3)});

    const auto check = [&] {
        // Whether the cut removal got past its point of no return, the video's deletion, seen before the
        // next pass: that pass undoes a journal beside its video and finishes one without it.
        const bool is_gone = !platform::path_exists(scene.paths(3).final_mp4);
        must(mode_filter_pass(scene.store, scene.videos));
        EXPECT_EQ(must(prune_storage(scene.store, scene.videos, 1000, test::always)).used_bytes,
                  is_gone ? 200 : 300);
        EXPECT_EQ(scene.traces(1), wholly_there);
        EXPECT_EQ(scene.traces(2), wholly_there);
        EXPECT_EQ(scene.traces(3), is_gone ? wholly_gone : wholly_there);
        EXPECT_EQ(scene.listed_matches(test::alice).size(), is_gone ? 1 : 0);
    };
    sweep_faults(
        scene, [&] { prune_storage(scene.store, scene.videos, 0, test::always).ignore(); }, check);
    EXPECT_EQ(scene.traces(3), wholly_gone);
}

TEST(FaultSweep, RecyclingEndsWithBothFilesInTheBinOrNeither) {
    const test::UnwantedRecording scene;
    const auto check = [&] {
        // The video moves first. Still in its folder under a record that says its move had begun, it may be
        // one that the user brought back, and the recording is kept; any other cut leaves a move that the
        // next call takes up. Seen before that call, so that it does not choose what is expected of it.
        const std::optional<records::MatchRecord> record = read_match_record(scene.store, scene.id);
        const bool brought_back =
            platform::path_exists(scene.paths(scene.day).final_mp4) && record &&
            json::member(record->extra, "mode_filter_move_stage").as_u64().value_or(0) > 0;
        must(mode_filter_pass(scene.store, scene.videos));
        must(scene.discard(600));
        EXPECT_EQ(scene.traces(scene.day), brought_back ? wholly_there : wholly_gone);
        EXPECT_EQ(scene.files_in_bin(), brought_back ? 0 : 2);
    };
    sweep_faults(
        scene, [&] { scene.discard().ignore(); }, check);
    EXPECT_EQ(scene.files_in_bin(), 2);
}

TEST(FaultSweep, RecyclingNeverTakesAFavourite) {
    const test::UnwantedRecording scene;
    scene.star(test::bob, scene.id + ":ace");
    const auto check = [&] { EXPECT_EQ(scene.traces(scene.day), wholly_there); };
    sweep_faults(
        scene, [&] { scene.discard().ignore(); }, check);
}

TEST(RemovalSafety, CleanUpTouchesNothingBehindALink) {
    const test::ScratchRecordings scene;
    const auto move_behind_link = [&](const Path& path) {
        must(platform::rename_path(path, scene.scratch.path() / path.filename()));
        std::filesystem::create_symlink(scene.scratch.path() / path.filename(), path);
    };
    scene.settle(1);
    scene.settle(2);
    move_behind_link(scene.paths(1).final_mp4);
    move_behind_link(scene.paths(2).final_json);
    EXPECT_EQ(must(prune_storage(scene.store, scene.videos, 0, test::always)), PruneReport{});

    scene.settle(3);
    move_behind_link(thumbs_dir(scene.store));
    EXPECT_EQ(test::error_of(prune_storage(scene.store, scene.videos, 0, test::always)),
              "管理フォルダーが通常のフォルダーではありません");
    for (const int day : {1, 2, 3})
        EXPECT_EQ(scene.traces(day), wholly_there);
}

TEST(RemovalSafety, RecyclingStopsAtALinkedLibraryFolder) {
    for (const char* name : {"library/matches", "library/thumbs"}) {
        const test::UnwantedRecording scene;
        must(platform::rename_path(scene.scratch / name, scene.scratch / "elsewhere"));
        std::filesystem::create_symlink(scene.scratch / "elsewhere", scene.scratch / name);
        EXPECT_EQ(test::error_of(scene.discard()), "管理フォルダーが通常のフォルダーではありません");
        EXPECT_EQ(scene.traces(scene.day), wholly_there);
    }
}

TEST(RemovalSafety, ADiscardedRecordingIsFoundInTheDesktopsTrash) {
    const test::UnwantedRecording scene;
    const test::ScopedEnvironment profile({{"LOCALAPPDATA", to_utf8(scene.scratch.path())}});
    EXPECT_EQ(must(discard_recording(scene.store, scene.request)), RecycleOutcome::Recycled);
    EXPECT_EQ(scene.scratch.read("Trash/files/" + scene.id + ".mp4").size(), 100);
    EXPECT_TRUE(platform::is_file(scene.scratch / ("Trash/files/" + scene.id + ".json")));
}

// The trash's note goes on past a flush that fails: a disk that never flushes would otherwise keep every
// discarded recording for good. The move's journal is the match record, which is older: content
// of it that the disk refused never replaces it, and the recording stays whole until the next pass.
TEST(RemovalSafety, ADiscardedRecordingReachesTheTrashWhateverTheFlushesAnswer) {
    using Target = platform::FileFaults::Target;
    for (const Target target : {Target::FailedFlushes, Target::UnsupportedFlushes}) {
        const bool refused = target == Target::FailedFlushes;
        SCOPED_TRACE(refused ? "a write error" : "no flush");
        const test::UnwantedRecording scene;
        const test::ScopedEnvironment profile({{"LOCALAPPDATA", to_utf8(scene.scratch.path())}});
        {
            const platform::FileFaults faults(1, platform::FileFaults::Mode::ForGood, target);
            const Result<RecycleOutcome> outcome = discard_recording(scene.store, scene.request);
            EXPECT_EQ(outcome.has_value(), !refused);
            EXPECT_EQ(scene.traces(scene.day), refused ? wholly_there : wholly_gone);
            EXPECT_TRUE(faults.triggered());
        }
        if (refused) {
            EXPECT_EQ(must(discard_recording(scene.store, scene.request)), RecycleOutcome::Recycled);
        }
        EXPECT_EQ(scene.traces(scene.day), wholly_gone);
        EXPECT_EQ(scene.scratch.read("Trash/files/" + scene.id + ".mp4").size(), 100);
        EXPECT_TRUE(platform::is_file(scene.scratch / ("Trash/info/" + scene.id + ".json.trashinfo")));
    }
}

} // namespace
} // namespace quorvine::library
