/*
 * Runs the library's housekeeping as an endless series of passes on one thread. A pass first
 * imports, sorts and prunes under settings_lock, then syncs, verifies recordings, makes
 * thumbnails, fetches FFmpeg and makes clips without holding that lock throughout. The Snapshot
 * from the first half ties the two together: the later steps poll it and stop once the application
 * is busy or the settings have moved on. Results reach the user through the shared status.
 */
#include "desktop/library_worker.hpp"

#include "account/mode_filter.hpp"
#include "account/worker_passes.hpp"
#include "base/log.hpp"
#include "base/numbers.hpp"
#include "library/cleanup/capacity.hpp"
#include "library/filter/import.hpp"
#include "library/jobs/media_passes.hpp"
#include "library/matches/match_records.hpp"
#include "library/matches/mode_filter_state.hpp"
#include "platform/ffmpeg_profile.hpp"
#include "platform/files.hpp"

#include <thread>

namespace quorvine::desktop {
namespace {

using library::RecycleOutcome;

constexpr std::uint64_t bytes_per_gb = 1'000'000'000;
constexpr std::chrono::minutes fetch_retry_delay(30);
constexpr int ffmpeg_download_mb = 55;

// Hands the outcome on unchanged, so it can wrap a call whose result is still needed.
Result<RecycleOutcome> logged(Result<RecycleOutcome> outcome) {
    if (!outcome)
        log_line("録画を選別できません: {}", outcome.error());
    return outcome;
}

} // namespace

void LibraryWorker::run() {
    while (true) {
        // Waiting comes first, so a pass that throws is also followed by a pause and not by an
        // immediate retry.
        std::this_thread::sleep_for(shared_.options.waits.worker);
        // One file that exhausts the memory must not end all housekeeping until the next start.
        try {
            run_pass();
        } catch (const std::exception& exception) {
            log_line("a pass over the library failed: {}", exception.what());
        }
    }
}

void LibraryWorker::run_pass() {
    // Empty both when the application is busy and when tidy_storage finds the machine taken; the
    // whole pass is then left to the next turn.
    const std::optional<Snapshot> snapshot = is_app_idle(shared_) ? tidy_storage() : std::nullopt;
    if (!snapshot)
        return;
    // settings_lock is free again by now, so this check is what notices a changed save folder or
    // limit. It refers to the local snapshot and must not outlive this call.
    const CancelCheck abort = [&] { return import_should_abort(*snapshot); };
    if (!abort())
        account::run_daily_sync(account_);
    verify_recordings(abort);
    if (abort())
        return;

    // Listed after verification, which can recycle recordings. The fetch comes before clip_pass,
    // which is given the path of FFmpeg.
    const library::ScopeListing listing = library::list_current_scope(account_.library);
    library::thumbnail_pass(account_.library, listing, abort);
    fetch_ffmpeg(abort);
    library::clip_pass(account_.library, listing, ffmpeg_path(), abort);
}

// Locks the status twice in turn, so the caller must not hold it. A limit raised from 50 to 100 in
// the middle of a pass makes this false, which stops deletions that were decided by the old limit.
bool LibraryWorker::may_prune_storage(const Snapshot& snapshot) const {
    return is_machine_free(shared_) && shared_.status.lock()->storage.limit_gb == snapshot.limit_gb;
}

bool LibraryWorker::import_should_abort(const Snapshot& snapshot) const {
    // Has to come before the lock below, because is_app_idle locks the status itself.
    if (!is_app_idle(shared_))
        return true;
    const auto status = shared_.status.lock();
    return status->save_dir != snapshot.save_dir || status->storage.limit_gb != snapshot.limit_gb;
}

std::optional<LibraryWorker::Snapshot> LibraryWorker::tidy_storage() {
    // Held until the return, so that the save folder and the modes stay as the snapshot has them
    // while recordings are sorted and deleted.
    const std::scoped_lock settings_lock(shared_.settings_lock);
    // A copy, because the work on files below must not hold the status, and the checks in between
    // lock it again.
    const DesktopStatus status = shared_.status.copy();
    // change_count is noted before anything is measured. If it differs when publish_storage runs,
    // the measured size is out of date and is not stored.
    const Snapshot snapshot{status.save_dir, status.settings.modes, status.storage.limit_gb,
                            status.storage.change_count};
    if (!may_prune_storage(snapshot))
        return std::nullopt;

    // A failed import does not end the pass; sorting and pruning go on with what the library
    // already has.
    if (const auto imported = library::mode_filter_pass(account_.library, to_path(snapshot.save_dir));
        !imported)
        import_failure_.tell("ライブラリに取り込めない: {}", imported.error());
    else
        import_failure_.settle();
    const std::uint64_t discarded = sort_held_recordings(snapshot);
    const Result<library::PruneReport> report = clean_up(snapshot);
    // The figures are collected after both kinds of removal, and before publish_storage locks the
    // status.
    publish_storage(snapshot, discarded, report, account::collect_account_mode_filter(account_));
    return snapshot;
}

std::uint64_t LibraryWorker::sort_held_recordings(const Snapshot& snapshot) {
    // Only a signed-in user's settings decide on a recording.
    if (!account::signed_in_user_id(account_))
        return 0;
    const library::MayContinue may_continue = [&] { return may_prune_storage(snapshot); };
    std::uint64_t discarded = 0;
    for (const auto& [id, record] : library::list_match_records(account_.library)) {
        if (!library::is_mode_filter_held(record))
            continue;
        // The check concerns the machine and the limit, not this record, so the loop ends here and
        // the remaining held recordings wait for a later pass.
        if (!may_continue())
            break;
        // An error is logged and has no value to compare, so it is not counted and the loop moves
        // on to the next recording.
        if (logged(account::apply_account_mode_filter(account_, id, snapshot.modes, nullptr, may_continue))
                .ok() == RecycleOutcome::Recycled)
            ++discarded;
    }
    return discarded;
}

Result<library::PruneReport> LibraryWorker::clean_up(const Snapshot& snapshot) {
    // Stays locked until prune_storage has returned.
    const auto attributions = account::lock_attributions(account_);
    // limit_gb is widened to 64 bits before it is multiplied: 50 becomes 50,000,000,000 bytes, and
    // even the largest 32-bit limit does not overflow.
    return library::prune_storage(account_.library, to_path(snapshot.save_dir),
                                  snapshot.limit_gb * bytes_per_gb,
                                  [&] { return may_prune_storage(snapshot); });
}

// One update, so that the page never shows the removals without the figures of the filter that made some.
void LibraryWorker::publish_storage(const Snapshot& snapshot, std::uint64_t discarded,
                                    const Result<library::PruneReport>& report,
                                    const account::AccountModeFilterSummary& figures) {
    const auto status = shared_.status.lock();
    StorageUi& storage = status->storage;
    storage.show_mode_filter(figures);
    // Readers compare revisions, so a counter that wrapped would look unchanged or older.
    storage.revision = saturating_add(storage.revision, discarded);
    // used_bytes keeps its earlier value on failure, while the discarded recordings have already
    // been added to the revision.
    if (!report) {
        storage.cleanup_problem = "容量を確認・整理できません: " + report.error().message;
        return;
    }
    // A recording that has finished meanwhile may be missing from the measurement.
    if (!status->recording && status->finishing == 0 && storage.change_count == snapshot.change_count)
        storage.used_bytes = report->used_bytes;
    // With a revision of 10, 2 discarded and 3 pruned recordings lead to 15.
    storage.revision = saturating_add(storage.revision, report->pruned);
    // Only the first problem is shown, and a run without problems clears the previous one.
    storage.cleanup_problem =
        report->problems.empty() ? std::nullopt : std::optional(report->problems.front());
}

void LibraryWorker::verify_recordings(const CancelCheck& abort) {
    const account::ModeFilterHook sort = std::bind_front(&LibraryWorker::sort_recordings_hook, this);
    // Goes on as long as a run answers Handled. An error or any other outcome ends the loop until
    // the next pass.
    while (!abort()) {
        const Result<account::VerifyOutcome> outcome =
            account::run_verification_pass(account_, abort, platform::utc_now().unix_seconds, sort);
        if (!outcome)
            log_line("録画を確かめられない: {}", outcome.error());
        if (!outcome || *outcome != account::VerifyOutcome::Handled)
            return;
    }
}

// Called back from run_verification_pass, with the match data at hand. True means that the
// recording was not discarded and that nothing has asked to cancel.
bool LibraryWorker::sort_recordings_hook(const std::string& id, const records::MatchData& match,
                                         const CancelCheck& cancel) {
    // The snapshot's lock was released before verification began, so the modes are read afresh
    // under a new one. The order, settings_lock before status, must be kept.
    const std::scoped_lock settings_lock(shared_.settings_lock);
    const std::vector<core::MatchMode> modes = shared_.status.lock()->settings.modes;
    // The callee asks whether it may continue, the opposite of cancel, hence the negation.
    const Result<RecycleOutcome> outcome =
        logged(account::apply_account_mode_filter(account_, id, modes, &match, std::not_fn(cancel)));
    // A discard can fail after the record was marked for it, so the stored record decides. A
    // record that is not found does not count as discarded.
    if (!outcome) {
        const std::optional<records::MatchRecord> record = library::find_match_record(account_.library, id);
        return !(record && library::is_mode_filter_discard(*record)) && !cancel();
    }
    if (*outcome == RecycleOutcome::Recycled) {
        const auto status = shared_.status.lock();
        // Makes a size that was measured against the earlier count unusable.
        status->storage.change_count = saturating_add(status->storage.change_count, 1);
        status->storage.used_bytes.reset();
    }
    return (*outcome == RecycleOutcome::Untouched || *outcome == RecycleOutcome::Kept) && !cancel();
}

void LibraryWorker::fetch_ffmpeg(const CancelCheck& abort) {
    const tools::Tool ffmpeg = tools::ffmpeg_tool(data_folder(), shared_.options.services.tool_source());
    const std::optional<Path> system_ffmpeg = platform::ffmpeg_profile().system_ffmpeg;
    // A system FFmpeg only has to exist as a file; otherwise the fetched tool has to be installed.
    // next_fetch_at_ starts at the clock's epoch, so it does not hold back the first attempt.
    if ((system_ffmpeg ? platform::is_file(*system_ffmpeg) : tools::is_installed(ffmpeg)) ||
        std::chrono::steady_clock::now() < next_fetch_at_ || abort())
        return;
    // A tool left in place is hashed, which takes a while too, but fetches nothing.
    const auto tell = [this](tools::ToolStep step) {
        set_ffmpeg_note(
            step == tools::ToolStep::Checking
                ? "クリップとキル集に使う FFmpeg を確かめています。"
                : fmt::format("クリップとキル集に使う FFmpeg を取ってきています（初回だけ、約 {} MB）。",
                              ffmpeg_download_mb));
    };
    // Three results: an error, false for an interrupted fetch, and true for a tool that is ready.
    const Result<bool> fetched = tools::ensure_tool(ffmpeg, abort, tell);
    if (!fetched) {
        log_line("{}", fetched.error());
        set_ffmpeg_note(
            fmt::format("{}。{} 分後にもう一度試します。", fetched.error(), fetch_retry_delay.count()));
        // Only an error brings the 30 minute delay; an interrupted fetch may go on in the next
        // pass.
        next_fetch_at_ = std::chrono::steady_clock::now() + fetch_retry_delay;
    } else if (!*fetched) {
        set_ffmpeg_note("FFmpeg の取得を中断しました。VALORANT を閉じている間に続けます。");
    } else {
        set_ffmpeg_note(std::nullopt);
    }
}

void LibraryWorker::set_ffmpeg_note(std::optional<std::string> note) {
    shared_.status.lock()->ffmpeg_note = std::move(note);
}

} // namespace quorvine::desktop
