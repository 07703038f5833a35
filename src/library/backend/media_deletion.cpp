/*
 * Deletes one media item of a recording for the account that asked. The request passes through a
 * chain of checks: the generation, the account's view of the recording, the path that the item
 * resolves to, and the file on disk. Only then does the hook remove the file, or, for a round, a
 * marker file get written while the video stays. Errors on the way end as `Failed`.
 */
#include "library/backend/media_deletion.hpp"

#include "base/text.hpp"
#include "library/files/guarded_files.hpp"
#include "library/layout.hpp"
#include "library/matches/match_records.hpp"
#include "library/matches/mode_filter_state.hpp"
#include "library/matches/record_facts.hpp"
#include "library/scope/scoped_recordings.hpp"

#include <algorithm>

namespace quorvine::library {
namespace {

using Kind = MediaKind::Kind;
using Outcome = MediaDeleteOutcome;

constexpr std::uint32_t last_round = 100;

/// The file that the request concerns: for a round, the video. Files made elsewhere are never deleted.
std::optional<Path> resolve_media(const Library& library, const ScopedRow& recording, MediaKind item) {
    const std::string& id = recording.recording_id;
    const records::MatchRecord& record = recording.record;
    switch (item.kind) {
    case Kind::Video:
        return own_video_path(record, id);
    case Kind::Clip:
        // The record's path is not enough: the clip must be our own and lie directly in the clips
        // folder. Otherwise the item resolves to nothing and the answer is `NotFound`, as for
        // medal clips and imported killreels.
        if (const records::Clip* clip = find_clip(record, item.index);
            clip && is_own_clip(*clip, id) && to_path(clip->file).parent_path() == clips_dir(library))
            return to_path(clip->file);
        break;
    case Kind::Killreel:
        if (!item.imported)
            return killreel_path(library, id);
        break;
    case Kind::Round:
        if (record.recording_path && item.index >= 1 && item.index <= last_round)
            return to_path(*record.recording_path);
        break;
    case Kind::MedalClip:
        break;
    }
    return std::nullopt;
}

bool is_absolute_video_path(const Path& path) {
    constexpr std::string_view extensions[] = {".mp4", ".m4v", ".mkv", ".mov", ".webm"};
    // The extension is compared in lower case, so "A.MP4" passes, while a relative path or
    // "a.json" does not.
    return path.is_absolute() && std::ranges::count(extensions, ascii_lower(to_utf8(path.extension()))) > 0;
}

Result<void> hide_round(const Library& library, std::string_view id, std::uint32_t round) {
    const Path folder = hidden_round_marker_dir(library, id);
    TRY(platform::create_folders(folder));
    const auto marker = platform::File::open(folder / std::to_string(round), platform::OpenMode::CreateNew);
    // The marker's name is the round number, so hiding round 3 creates a file "3". One that
    // already exists counts as success, which makes a repeated request harmless.
    if (!marker && marker.error().kind != ErrorKind::AlreadyExists)
        return fail(marker.error());
    return {};
}

/// Without its video there is nothing left for the mode filter to decide.
Result<void> settle_mode_filter(const Library& library, std::string_view id) {
    std::optional<records::MatchRecord> record = find_match_record(library, id);
    if (!record || !is_mode_filter_pending(*record))
        return {};
    mark_mode_filter_kept(*record);
    return write_match_record(library, id, *record);
}

Result<Outcome> delete_target(const Library& library, std::string_view id, MediaKind item, const Path& target,
                              const MediaDeletedHook& delete_file) {
    // A round skips the parent check because its video is not touched, but that video must still
    // exist. The check on the parent comes before the file is looked at.
    if ((item.kind != Kind::Round && !parent_is_canonical(target)) || !TRY(regular_file_metadata(target)))
        return Outcome::NotFound;
    if (item.kind == Kind::Round) {
        TRY(hide_round(library, id, item.index));
        return Outcome::Deleted;
    }
    const Outcome outcome = delete_file(target);
    // Settled only after the video is really gone, since a refused or failed deletion leaves the
    // filter something to decide.
    if (outcome == Outcome::Deleted && item.kind == Kind::Video)
        TRY(settle_mode_filter(library, id));
    return outcome;
}

} // namespace

Outcome delete_scoped_media(const Library& library, std::string_view id, MediaKind kind,
                            std::uint64_t generation, const MediaDeletedHook& delete_file) {
    // Taken before the scope is read and held until return, so the generation compared below stays
    // the current one while the file is deleted.
    const auto same_account = library.account_scope->postpone_changes();
    const std::optional<CurrentScope> scope = current_scope_dir(library);
    if (!scope || scope->generation != generation)
        return Outcome::ScopeChanged;
    const std::optional<ScopedRecording> recording = load_scope_snapshot(library, id);
    const std::optional<Path> target = recording ? resolve_media(library, *recording, kind) : std::nullopt;
    if (!target || !is_absolute_video_path(*target))
        return Outcome::NotFound;
    return delete_target(library, id, kind, *target, delete_file).value_or(Outcome::Failed);
}

} // namespace quorvine::library
