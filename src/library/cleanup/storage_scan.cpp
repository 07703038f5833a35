/*
 * Adds up the room that the save folder's recordings take and gathers what can be removed.
 * `scan_storage` first walks the save folder, where a live record adds only its video's size,
 * while a finished record or a journal becomes a candidate. It then takes the match ids which that
 * walk did not account for and looks for a journal in the folder that each one's match record
 * points to. Most failed looks end the whole scan with the error.
 */
#include "library/cleanup/storage_scan.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "core/recording_files.hpp"
#include "library/files/guarded_files.hpp"
#include "library/matches/match_records.hpp"
#include "library/matches/record_facts.hpp"

#include <set>

namespace quorvine::library {
namespace {

// A live record yields a size and no candidate, so the scan never offers its video for removal
// through this entry. A video that is not there yet counts as 0.
Result<std::uint64_t> bytes_being_recorded(const Path& save_dir, std::string_view stem) {
    const core::RecordingPaths paths = core::recording_paths_for_stem(save_dir, stem);
    const std::optional<core::RecordingMeta> meta = TRY(load_recording_meta_file(paths.recording_json));
    if (!meta || meta->status != core::recording_status::running ||
        !core::recording_start_from_name(*meta, stem))
        return 0U;
    return TRY(regular_file_len(paths.recording_mp4)).value_or(0);
}

Result<std::optional<RemovalCandidate>> inspect_entry(const Library& library, const Path& save_dir,
                                                      std::string_view name) {
    // The journal's suffix is tried first, so a name that fits both endings is taken for a
    // journal.
    const std::optional<std::string_view> journal_stem = strip_suffix(name, core::pruning_suffix);
    const std::optional<std::string_view> stem = journal_stem ? journal_stem : strip_suffix(name, ".json");
    if (!stem)
        return std::nullopt;
    return inspect_recording_for_removal(library, save_dir, *stem, save_dir / to_path(name),
                                         journal_stem.has_value());
}

Result<StorageScan> scan_save_folder(const Library& library, const Path& save_dir) {
    StorageScan scan;
    // A video that has both a record and a journal takes up its room once.
    std::set<std::string> counted;
    const std::vector<platform::DirectoryEntry> entries = TRY(platform::list_directory(save_dir));
    for (const auto& [name, kind] : entries) {
        if (!name.starts_with(core::stem_prefix))
            continue;
        // Live records are picked out before `inspect_entry` can see them.
        if (const std::optional<std::string_view> stem = strip_suffix(name, core::live_record_suffix)) {
            scan.used_bytes = saturating_add(scan.used_bytes, TRY(bytes_being_recorded(save_dir, *stem)));
        } else if (std::optional<RemovalCandidate> candidate = TRY(inspect_entry(library, save_dir, name))) {
            // With a record and a journal for one 500-byte video, the first insertion adds 500 and
            // the second adds nothing, yet both become candidates.
            if (counted.insert(candidate->stem).second)
                scan.used_bytes = saturating_add(scan.used_bytes, candidate->video_bytes);
            scan.candidates.push_back(std::move(*candidate));
        }
    }
    return scan;
}

/// Inspecting a candidate has shown already that its match record points into the save folder.
std::vector<std::string> ids_not_accounted_for(const Library& library, const StorageScan& scan) {
    // These views point into the candidates' own stems, so the candidates must not change while
    // the set is in use. The ids returned are strings of their own, which lets the caller append
    // candidates while it walks them.
    std::set<std::string_view> here;
    // A candidate that needs review does not account for its id, so that id is still looked up
    // elsewhere.
    for (const RemovalCandidate& candidate : scan.candidates)
        if (!candidate.needs_review)
            here.insert(candidate.stem);
    std::vector<std::string> ids = list_match_ids(library);
    std::erase_if(ids, [&](const std::string& id) { return here.contains(id); });
    return ids;
}

Result<std::optional<RemovalCandidate>> journal_in_former_folder(const Library& library, const Path& save_dir,
                                                                 const std::string& id) {
    const std::optional<records::MatchRecord> record = read_match_record(library, id);
    const std::optional<Path> video = record ? own_video_path(*record, id) : std::nullopt;
    if (!video || !video->has_parent_path())
        return std::nullopt;
    const Result<Path> folder = platform::canonical_path(video->parent_path());
    // The save folder has been walked already, and a second look would list its journals twice. A
    // folder that cannot be resolved is passed over without failing the scan.
    if (!folder || *folder == save_dir)
        return std::nullopt;
    // Only the journal's name is tried, so a finished recording in another folder does not become
    // a candidate.
    return inspect_entry(library, *folder, id + std::string(core::pruning_suffix));
}

} // namespace

Result<StorageScan> scan_storage(const Library& library, const Path& save_dir) {
    StorageScan scan = TRY(scan_save_folder(library, save_dir));
    // `used_bytes` stays as it is here, because videos outside the save folder do not count
    // towards its size.
    for (const std::string& id : ids_not_accounted_for(library, scan))
        if (std::optional<RemovalCandidate> journal = TRY(journal_in_former_folder(library, save_dir, id)))
            scan.candidates.push_back(std::move(*journal));
    return scan;
}

} // namespace quorvine::library
