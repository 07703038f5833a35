/*
 * Runs the job that moves an unwanted recording to the bin against a scratch library, and checks
 * its outcome, the state left in the match record and the files on disk. The tests steer it
 * through the request, the move operation and the clock passed to discard(), so refusals,
 * interruptions and waits need no real Recycle Bin. State carries over from one discard() to the
 * next within a test, which makes the order of calls matter.
 */
#include "library_jobs/unwanted_recording.hpp"

namespace quorvine::library {
namespace {

using enum RecycleOutcome;
using test::error_of;
using test::must;
using test::UnwantedRecording;

struct Recycle : testing::Test, UnwantedRecording {};

TEST_F(Recycle, MovesBothFilesAndKeepsThemWhenTheyComeBack) {
    const Path match_data = add_match_data(test::alice, {.match_id = "match-" + id});
    EXPECT_EQ(must(discard()), Recycled);
    EXPECT_EQ(traces(day), test::wholly_gone);
    EXPECT_FALSE(platform::path_exists(match_data));

    // Renaming the files back plays a user who restores them. No record is left by then, so the
    // filter pass takes them in anew and marks them kept, and the next discard leaves them alone.
    for (const Path& file : {paths(day).final_mp4, paths(day).final_json})
        must(platform::rename_path(bin / file.filename(), file));
    must(mode_filter_pass(store, videos));
    EXPECT_EQ(state(), "kept");
    EXPECT_EQ(must(discard()), Untouched);
}

TEST(RecycleGuards, MoveNothingThatIsProtectedOrInDoubt) {
    using Prepare = std::function<void(UnwantedRecording&)>;
    constexpr int day = UnwantedRecording::day;
    // Kept is a final decision that the record remembers, while Untouched leaves the recording
    // pending for a later run. A failure may come before or after the state turns to "discard", as
    // the last two rows show.
    const std::tuple<Prepare, Result<RecycleOutcome>, const char*> cases[] = {
        {[](auto& r) { r.star(test::bob, r.id + ":round-3"); }, Kept, "kept"},
        {[](auto& r) { r.put(killreel_path(r.store, r.id)); }, Kept, "kept"},
        {[](auto& r) { must(platform::remove_file(r.paths(day).final_mp4)); }, Kept, "kept"},
        {[](auto& r) { r.request.may_move = false; }, Untouched, "pending"},
        {[](auto& r) { r.request.may_continue = [] { return false; }; }, Untouched, "pending"},
        {[](auto& r) { r.put(r.paths(day).pruning_journal); }, Untouched, "pending"},
        {[](auto& r) { r.put(r.paths(day).recording_mp4); }, Untouched, "pending"},
        {[](auto& r) { r.put(r.paths(day).final_mp4, "another video"); },
         fail("ごみ箱へ移す録画と付随情報を確認できません"), "pending"},
        {[](auto& r) {
             // Swaps the video once the record says "discard", that is, after the inspection but
             // before the move. The job must therefore check the file again after its last call of
             // may_continue.
             r.request.may_continue = [&r] {
                 if (r.state() == "discard")
                     r.put(r.paths(day).final_mp4, "swapped after the inspection");
                 return true;
             };
         },
         fail("ごみ箱へ移す録画が変更されました"), "discard"},
    };
    int index = 0;
    for (const auto& [prepare, outcome, state] : cases) {
        SCOPED_TRACE(index++);
        UnwantedRecording recording;
        prepare(recording);
        const Result<RecycleOutcome> result = recording.discard();
        EXPECT_EQ(error_of(result), error_of(outcome));
        // A failure counts as Untouched here, so only the comparison of errors above tells the two
        // apart.
        EXPECT_EQ(result.value_or(Untouched), outcome.value_or(Untouched));
        EXPECT_EQ(recording.state(), state);
        EXPECT_EQ(recording.files_in_bin(), 0);
    }
}

TEST(RecycleResumption, FinishesAMoveUnlessTheUserMayHaveUndoneIt) {
    struct Case {
        json::Value stage;
        bool has_video;
        bool has_json;
        RecycleOutcome expected;
    };
    // A video still in place is moved only at stage 0; at 1 or 2 it may have been put back, so it
    // is kept. With the video gone, stages 1 and 3 let the JSON file follow, but an unknown stage
    // such as 4 or "x" keeps it. With both gone the work is done, whatever the stage.
    const Case cases[] = {
        {0, true, true, Recycled},     {0, true, false, Kept}, {1, true, true, Kept},
        {1, false, true, Recycled},    {2, true, true, Kept},  {3, false, true, Recycled},
        {3, false, false, Recycled},   {4, false, true, Kept}, {"x", false, true, Kept},
        {"x", false, false, Recycled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        const UnwantedRecording recording;
        // Writes the record as a run that stopped at this stage would leave it; the moves below
        // then set which files had gone.
        recording.edit_record(recording.id, [&](records::MatchRecord& record) {
            record.extra["mode_filter"] = "discard";
            record.extra["mode_filter_move_stage"] = c.stage;
        });
        if (!c.has_video)
            must(recording.move(recording.paths(recording.day).final_mp4));
        if (!c.has_json)
            must(recording.move(recording.paths(recording.day).final_json));
        EXPECT_EQ(must(recording.discard()), c.expected);
    }
}

TEST_F(Recycle, RetriesAfterTenMinutesAndKeepsAVideoThatWillNotMove) {
    move = [](const Path&) -> Result<void> { return fail("refused"); };
    EXPECT_EQ(error_of(discard(0)), "refused");
    // One second short of the 600 the job only waits, and that call is not counted: the failures
    // stand at 2 after the next try.
    EXPECT_EQ(must(discard(599)), Deferred);
    EXPECT_EQ(error_of(discard(600)), "refused");
    EXPECT_EQ(state("mode_filter_move_failures"), 2);

    // This move reports success but leaves the file, so the job has to look at the disk itself. It
    // is the third failed try, and it ends in "kept" with no retry time.
    move = [](const Path&) { return Result<void>(); };
    EXPECT_EQ(error_of(discard(1200)), "ごみ箱への移動後も元のファイルが残っています");
    EXPECT_EQ(state(), "kept");
    EXPECT_EQ(state("mode_filter_retry_at"), nullptr);
    EXPECT_EQ(state("mode_filter_last_error"), "ごみ箱への移動後も元のファイルが残っています");
    EXPECT_EQ(traces(day), test::wholly_there);
}

TEST_F(Recycle, NeverGivesUpOnceTheVideoHasMoved) {
    const MoveOperation into_bin = move;
    // The video goes on the first call and only the JSON file is refused. Four failures follow,
    // more than the three after which the test above keeps its recording, yet the fifth call still
    // finishes.
    move = [&](const Path& file) { return file.extension() == ".mp4" ? into_bin(file) : fail("refused"); };
    for (const int now : {0, 600, 1200, 1800})
        EXPECT_EQ(error_of(discard(now)), "refused");
    move = into_bin;
    EXPECT_EQ(must(discard(2400)), Recycled);
}

TEST_F(Recycle, APendingRecordingCanBeKept) {
    // A refusal by the callback changes nothing, so the second call can still keep the recording.
    // The third finds it no longer pending and returns false.
    EXPECT_FALSE(must(keep_pending_recording(store, id, [] { return false; })));
    EXPECT_TRUE(must(keep_pending_recording(store, id, test::always)));
    EXPECT_FALSE(must(keep_pending_recording(store, id, test::always)));
    EXPECT_EQ(must(discard()), Untouched);
}

} // namespace
} // namespace quorvine::library
