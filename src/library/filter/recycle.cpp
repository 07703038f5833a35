/*
 * Carries out the filter's decision on a held recording: keeps it, or moves its video and then its
 * JSON to the Recycle Bin and clears the library of it. `recycle_discarded_recording` takes the
 * lock, loads the record and hands it to a `Recycling`, whose `run` compares the verdict with the
 * files on disk. A stage is written around each move, so a later call can resume from the record
 * and the files. The references go last, because the record has to survive until both files have
 * gone.
 */
#include "library/filter/recycle.hpp"

#include "core/recording_files.hpp"
#include "library/accounts/ui_prefs_files.hpp"
#include "library/files/guarded_files.hpp"
#include "library/files/management.hpp"
#include "library/filter/markers.hpp"
#include "library/filter/mode_decision.hpp"
#include "library/filter/move_journal.hpp"
#include "library/layout.hpp"
#include "library/matches/match_records.hpp"
#include "library/matches/mode_filter_state.hpp"
#include "library/matches/record_facts.hpp"
#include "library/removal/inspection.hpp"
#include "platform/clock.hpp"
#include "platform/trash.hpp"

namespace quorvine::library {
namespace {

using enum RecycleOutcome;
using Verdict = ModeDecision::Verdict;

/// Which of the recording's two files are still in its folder.
struct Remaining {
    bool video = false;
    bool json = false;
};

struct FileStages {
    MoveStage before;
    MoveStage moving;
    MoveStage moved;
};

constexpr FileStages video_stages{MoveStage::Marked, MoveStage::MovingVideo, MoveStage::VideoMoved};
// `before` is the video's `moved`, so a failed JSON move falls back to a stage that still says the
// video has gone.
constexpr FileStages json_stages{MoveStage::VideoMoved, MoveStage::MovingJson, MoveStage::JsonMoved};

/// Whether a file that may have been moved is here, which means that the user may have brought it back.
/// A JSON that is still here while its move is under way is one whose move was cut short, by a crash or a
/// failure that could not be noted: the move is finished, since keeping the recording would leave its video
/// in the Recycle Bin under a record that says it is kept.
bool contradicts(Remaining remaining, std::optional<MoveStage> stage) {
    // A video is expected only at `Marked` with its JSON beside it. After a crash in the middle of
    // its move the stage reads `MovingVideo`, so a video still here makes `run` keep the
    // recording, whereas a failure that was noted has put the stage back to `Marked` and is tried
    // again.
    if (remaining.video)
        return stage != MoveStage::Marked || !remaining.json;
    // With only the JSON here, `MovingJson` (3) is below `JsonMoved` (4) and the move goes on; at
    // 4, or without a stage, the file counts as brought back.
    return remaining.json && (!stage || stage >= MoveStage::JsonMoved);
}

/// One attempt at a held recording.
class Recycling {
public:
    Recycling(const Library& library, const DiscardRequest& request, const MoveOperation& move,
              const DateTime& now, records::MatchRecord record, std::vector<Path> authority_dirs)
        : library_(library),
          request_(request),
          move_(move),
          now_(now),
          journal_(library, request.id, std::move(record)),
          authority_dirs_(std::move(authority_dirs)) {}

    Result<RecycleOutcome> run() {
        const bool is_protected = TRY(has_protection());
        const auto [verdict, queue] = decide_recording_mode(journal_.record(), request_.wanted_modes,
                                                            request_.match_data, is_protected);
        if (verdict == Verdict::Keep)
            return keep(queue);
        const bool is_new = verdict == Verdict::Discard && request_.may_move;
        const std::optional<Path> video = own_video_path(journal_.record(), request_.id);
        if (!video || !(is_new || verdict == Verdict::AlreadyDiscarded))
            return Untouched;

        Remaining remaining;
        remaining.video = TRY(probe_management_dir(*video));
        remaining.json = TRY(probe_management_dir(with_extension(*video, "json")));
        // A new discard needs only its video to be there; one already marked is held against its
        // journal.
        if (is_new ? !remaining.video : contradicts(remaining, journal_.stage()))
            return keep(queue);
        // Comes before the permission and the retry time, since with both files gone only the
        // tidying up is left, which moves nothing.
        if (!remaining.video && !remaining.json)
            return forget();
        if (!request_.may_move)
            return Untouched;
        if (journal_.is_waiting_to_retry(now_))
            return Deferred;
        // `queue` is empty for a recording already marked and set for a new discard, which is how
        // `move_and_forget` tells them apart.
        return move_and_forget(*video, remaining, queue);
    }

private:
    // A failure to read the favourites ends the attempt with an error, so that it is not taken for
    // a lack of protection.
    Result<bool> has_protection() const {
        if (is_favorite_recording(TRY(load_all_favorites(authority_dirs_)), request_.id))
            return true;
        return has_derived_media(library_, journal_.record(), request_.id);
    }

    Result<RecycleOutcome> keep(const std::optional<std::string>& queue) {
        TRY(journal_.keep(queue));
        return Kept;
    }

    /// Nothing while the recorder or the capacity clean-up has unfinished business with the recording.
    Result<std::optional<RemovalCandidate>> inspect(const Path& video, bool allow_missing_video) const {
        if (!video.has_parent_path())
            return fail("録画の保存先が分かりません");
        const Path folder = TRY(platform::canonical_path(video.parent_path()));
        const core::RecordingPaths paths = core::recording_paths_for_stem(folder, request_.id);
        for (const Path& sibling : {paths.pruning_journal, paths.recording_json, paths.recording_mp4})
            if (TRY(probe_management_dir(sibling)))
                return std::nullopt;
        std::optional<RemovalCandidate> candidate = TRY(inspect_recording_for_removal(
            library_, folder, request_.id, paths.final_json, allow_missing_video));
        if (!candidate)
            return fail("ごみ箱へ移す録画と付随情報を確認できません");
        return candidate->needs_review ? std::nullopt : candidate;
    }

    /// `new_queue` is given when the recording is not yet marked.
    Result<RecycleOutcome> move_and_forget(const Path& video, Remaining remaining,
                                           const std::optional<std::string>& new_queue) {
        // A marked recording may have lost its video to an earlier attempt, so the inspection
        // allows for that; a new one must still have it.
        const std::optional<RemovalCandidate> candidate = TRY(inspect(video, !new_queue));
        // Up to here nothing is written, hence `Untouched`; once the mark below is stored, a stop
        // is `Deferred`.
        if (!candidate || (new_queue && !request_.may_continue()))
            return Untouched;
        if (new_queue)
            TRY(journal_.discard(*new_queue));

        const core::RecordingPaths paths =
            core::recording_paths_for_stem(candidate->save_dir, candidate->stem);
        if (remaining.video) {
            if (!request_.may_continue())
                return Deferred;
            // The stamp taken by the inspection shows whether the video was replaced or altered
            // before its move.
            if (core::media_stamp_of(TRY(movable_file(paths.final_mp4))) != candidate->media_stamp)
                return fail("ごみ箱へ移す録画が変更されました");
            TRY(move_file(paths.final_mp4, video_stages));
        }
        if (remaining.json) {
            if (!request_.may_continue())
                return Deferred;
            TRY(movable_file(paths.final_json));
            TRY(move_file(paths.final_json, json_stages));
        }
        return forget();
    }

    static Result<platform::FileInfo> movable_file(const Path& file) {
        const std::optional<platform::FileInfo> info = TRY(regular_file_metadata(file));
        if (!info)
            return fail("ごみ箱へ移すファイルが変更されました");
        return *info;
    }

    // Writes the `moving` stage before the file is touched, so a crash during the move leaves a
    // record that it may have happened. The outcome is then judged by whether the file is still
    // there as well as by what the move reports.
    Result<void> move_file(const Path& file, const FileStages& stages) {
        TRY(journal_.reach(stages.moving));
        const Result<void> moved = move_(file);
        const bool remains = TRY(probe_management_dir(file));
        if (moved && !remains)
            return journal_.reach(stages.moved);
        const Error failure = moved ? Error{"ごみ箱への移動後も元のファイルが残っています"} : moved.error();
        // A move that reports an error though its file has gone is stored as `moved`: the next
        // attempt goes on with what is left instead of trying that file again. The call still
        // fails, and the retry time is set.
        TRY(journal_.note_failure(remains ? stages.before : stages.moved, failure, now_));
        return fail(failure);
    }

    Result<RecycleOutcome> forget() const {
        if (!request_.may_continue())
            return Deferred;
        const std::optional<std::string>& queue = journal_.record().queue_id;
        if (!queue)
            return fail("ごみ箱へ移した録画のキューが見つかりません");
        // The marker comes before the purge, so a failed marker write leaves the references in
        // place for the next call.
        TRY(write_recycled_marker(library_, request_.id, *queue));
        const PurgeOutcome purge = TRY(purge_recording_references(
            library_, request_.id, authority_dirs_, /*discard_match_data=*/true, request_.may_continue));
        // The match record was this removal's journal, so a record whose removal is at risk leaves
        // nothing to keep for a later pass.
        return purge == PurgeOutcome::Stopped ? Deferred : Recycled;
    }

    const Library& library_;
    const DiscardRequest& request_;
    const MoveOperation& move_;
    DateTime now_;
    MoveJournal journal_;
    std::vector<Path> authority_dirs_;
};

} // namespace

Result<bool> keep_pending_recording(const Library& library, std::string_view id,
                                    const MayContinue& may_continue) {
    const auto lock = storage_management_lock();
    std::optional<records::MatchRecord> record = find_match_record(library, id);
    if (!record || !is_mode_filter_pending(*record) || !may_continue())
        return false;
    mark_mode_filter_kept(*record);
    TRY(write_match_record(library, id, *record));
    return true;
}

Result<RecycleOutcome> discard_recording(const Library& library, const DiscardRequest& request) {
    return recycle_discarded_recording(library, request, platform::recycle_file, platform::utc_now());
}

Result<RecycleOutcome> recycle_discarded_recording(const Library& library, const DiscardRequest& request,
                                                   const MoveOperation& move, const DateTime& now) {
    // Held until `run` returns, so the record, the protection and the files are checked and
    // changed under one lock.
    const auto lock = storage_management_lock();
    if (!request.may_continue())
        return Untouched;
    std::optional<records::MatchRecord> record = find_match_record(library, request.id);
    if (!record || !is_mode_filter_held(*record))
        return Untouched;
    for (const Path& folder :
         {library.root, matches_dir(library), thumbs_dir(library), highlight_thumbs_dir(library)})
        TRY(ensure_management_dir(folder));
    if (!TRY(regular_file_metadata(match_record_path(library, request.id))))
        return Untouched;
    std::vector<Path> authority_dirs = TRY(ensure_authority_dirs(library.root));
    return Recycling(library, request, move, now, std::move(*record), std::move(authority_dirs)).run();
}

} // namespace quorvine::library
