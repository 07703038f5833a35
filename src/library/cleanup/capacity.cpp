#include "library/cleanup/capacity.hpp"

#include "base/numbers.hpp"
#include "core/recording_files.hpp"
#include "library/accounts/ui_prefs_files.hpp"
#include "library/cleanup/storage_scan.hpp"
#include "library/files/guarded_files.hpp"
#include "library/files/json_files.hpp"
#include "library/files/management.hpp"
#include "library/layout.hpp"
#include "library/matches/mode_filter_state.hpp"

#include <algorithm>

namespace quorvine::library {
namespace {

using enum PurgeOutcome;

core::RecordingPaths paths_of(const RemovalCandidate& candidate) {
    return core::recording_paths_for_stem(candidate.save_dir, candidate.stem);
}

void sort_pruning_candidates(std::vector<RemovalCandidate>& candidates) {
    std::ranges::stable_sort(candidates, {}, [](const RemovalCandidate& candidate) {
        return std::tie(candidate.started_at, candidate.stem);
    });
}

Result<void> check_video_unchanged(const RemovalCandidate& candidate) {
    const std::optional<platform::FileInfo> video = TRY(regular_file_metadata(paths_of(candidate).final_mp4));
    if ((video ? core::media_stamp_of(*video) : std::nullopt) != candidate.media_stamp)
        return fail("集計後に録画ファイルが変更されました");
    return {};
}

/// The removals of one run, under the storage-management lock.
struct Pruning {
    const Library& library;
    const Path& save_dir;
    std::uint64_t limit_bytes;
    const MayContinue& may_prune;
    const std::vector<Path>& authority_dirs;
    const Favorites& favorites;
    PruneReport& report;

    /// An error ends the whole run; a recording that cannot be removed is only reported.
    Result<PurgeOutcome> visit(const RemovalCandidate& candidate) {
        if (is_journal(candidate) && TRY(probe_management_dir(paths_of(candidate).final_mp4))) {
            TRY(undo_removal(candidate));
            return Finished;
        }
        if ((!is_journal(candidate) && report.used_bytes <= limit_bytes) || is_protected(candidate))
            return Finished;

        const Result<PurgeOutcome> removal =
            is_journal(candidate) ? finish_removal(candidate) : remove(candidate);
        if (!removal)
            report.problems.push_back(
                fmt::format("{} の容量整理を完了できません: {}", candidate.stem, removal.error()));
        else if (*removal == Finished)
            ++report.pruned;
        return removal.value_or(Finished);
    }

    bool is_protected(const RemovalCandidate& candidate) const {
        if (candidate.needs_review || is_favorite_recording(favorites, candidate.stem))
            return true;
        // A discarded recording is promised to the Recycle Bin, and an unreadable record may be such a one.
        const auto record = read_json<records::MatchRecord>(match_record_path(library, candidate.stem));
        return record ? is_mode_filter_discard(*record) : !record.error().is_not_found();
    }

    Result<void> undo_removal(const RemovalCandidate& candidate) {
        const core::RecordingPaths paths = paths_of(candidate);
        if (!TRY(probe_management_dir(paths.final_json))) {
            TRY(platform::rename_durably(paths.pruning_journal, paths.final_json));
            return {};
        }
        report.problems.push_back(candidate.stem + ": の削除記録と録画情報が重複しています。");
        return {};
    }

    Result<PurgeOutcome> remove(const RemovalCandidate& candidate) {
        const core::RecordingPaths paths = paths_of(candidate);
        if (TRY(probe_management_dir(paths.pruning_journal)))
            return fail("容量整理中の記録が既にあります");
        if (!TRY(probe_management_dir(paths.final_mp4))) {
            count_as_freed(candidate);
            return Finished;
        }
        TRY(check_video_unchanged(candidate));
        // A journal whose flush failed is asked for once more before the video goes, which is all that
        // one refusal needs. One that the disk refuses again is a journal all the same, and the removal
        // goes on: were it put off, a save folder that never flushes would never be brought under the
        // limit. What a cut can then do is keep the removal without the journal, which leaves a record
        // that names a missing video, as in a program that never flushed.
        if (TRY(platform::rename_durably(paths.final_json, paths.pruning_journal)) ==
            platform::Durability::AtRisk)
            platform::sync_folder(paths.pruning_journal.parent_path()).ignore();
        return finish_removal(candidate);
    }

    Result<PurgeOutcome> finish_removal(const RemovalCandidate& candidate) {
        if (!may_prune())
            return Stopped;
        const core::RecordingPaths paths = paths_of(candidate);
        TRY(check_video_unchanged(candidate));
        TRY(remove_regular_file(paths.final_mp4));
        // At once, since the bytes are free now: if a failed flush or a purge that keeps failing held this
        // up, a further video would be deleted too.
        count_as_freed(candidate);
        // Until the removal is on the disk, a power cut may bring the video back beside its journal, and
        // the next pass then restores its record: its references must not be gone by then. While the
        // flush is refused the journal keeps them for a later pass, which restores the record beside a
        // video that came back, and otherwise asks for the flush again and purges them once it succeeds.
        TRY(platform::sync_folder(paths.final_mp4.parent_path())
                .context("録画の削除をディスクへ書き出せないため、付随情報の整理を次回に回します: "));

        // Clips and the killreel need the match record and its attribution to stay playable.
        if (!candidate.has_derived_media) {
            const PurgeOutcome purge = TRY(purge_recording_references(
                library, candidate.stem, authority_dirs, /*discard_match_data=*/false, may_prune));
            if (purge == Stopped)
                return Stopped;
            // Without the journal, a power cut that brought the record back would list the match without
            // its video for good.
            if (purge == FinishedAtRisk)
                return fail("試合記録の削除をディスクへ書き出せないため、容量整理の記録を次回まで残します");
        }
        TRY(remove_regular_file(paths.pruning_journal));
        // Flushed too, so that a cut after the pass does not bring back a removal that it counted as done.
        platform::sync_folder(paths.pruning_journal.parent_path()).ignore();
        return Finished;
    }

    void count_as_freed(const RemovalCandidate& candidate) {
        if (candidate.save_dir == save_dir)
            report.used_bytes = saturating_sub(report.used_bytes, candidate.video_bytes);
    }
};

} // namespace

Result<PruneReport> prune_storage(const Library& library, const Path& save_dir, std::uint64_t limit_bytes,
                                  const MayContinue& may_prune) {
    const Path folder = TRY(platform::canonical_path(save_dir));
    for (const Path& managed :
         {library.root, matches_dir(library), thumbs_dir(library), highlight_thumbs_dir(library),
          clips_dir(library), montages_dir(library), library.community_dir})
        TRY(ensure_management_dir(managed));

    StorageScan scan = TRY(scan_storage(library, folder));
    PruneReport report{.used_bytes = scan.used_bytes};
    if (!may_prune() || (scan.used_bytes <= limit_bytes && std::ranges::none_of(scan.candidates, is_journal)))
        return report;

    const auto lock = storage_management_lock();
    const std::vector<Path> authority_dirs = TRY(ensure_authority_dirs(library.root));
    const Favorites favorites = TRY(load_all_favorites(authority_dirs));
    Pruning pruning{library, folder, limit_bytes, may_prune, authority_dirs, favorites, report};
    sort_pruning_candidates(scan.candidates);
    for (const RemovalCandidate& candidate : scan.candidates)
        if (!may_prune() || TRY(pruning.visit(candidate)) == Stopped)
            break;
    return report;
}

} // namespace quorvine::library
