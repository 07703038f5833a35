/*
 * Decides whether a recording may be offered for removal, and gathers what the removal must know
 * about it. The recording's metadata file is checked first, then the video, then leftover
 * unfinished files and the match record. A doubt about the metadata or the video yields no
 * candidate, whereas a doubt about the other files only marks the candidate for review.
 */
#include "library/removal/inspection.hpp"

#include "core/recording_files.hpp"
#include "library/files/guarded_files.hpp"
#include "library/layout.hpp"
#include "library/matches/match_records.hpp"
#include "library/matches/record_facts.hpp"

namespace quorvine::library {
namespace {

// Any other status, such as one of a recording still under way, rules the recording out.
bool is_finished(const core::RecordingMeta& meta) {
    using namespace core::recording_status;
    return meta.status == complete || meta.status == interrupted || meta.status == failed;
}

/// False when something else has taken the video's place.
Result<bool> inspect_video(const Path& video, const core::RecordingMeta& meta, RemovalCandidate& candidate) {
    const std::optional<platform::FileInfo> info = TRY(regular_file_metadata(video));
    // A missing video passes only when the caller allows it and nothing else lies at its path. The
    // candidate then has no stamp and a size of 0.
    if (!info)
        return candidate.allow_missing_video && !TRY(probe_management_dir(video));
    candidate.media_stamp = core::media_stamp_of(*info);
    candidate.video_bytes = info->size;
    // Metadata without a stamp accepts whatever regular file is there. With one, the file must
    // still match it.
    return !meta.media_stamp || meta.media_stamp == candidate.media_stamp;
}

Result<void> inspect_match_record(const Library& library, RemovalCandidate& candidate) {
    const Path path = match_record_path(library, candidate.stem);
    // Having no match record is normal and needs no review.
    if (!TRY(probe_management_dir(path)))
        return {};
    // Something other than a regular file is not read. It ends up like an unreadable record: the
    // candidate needs review.
    const std::optional<records::MatchRecord> record =
        TRY(regular_file_metadata(path)) ? read_match_record(library, candidate.stem) : std::nullopt;
    if (record && record_video_in_folder(*record, candidate.save_dir, candidate.stem))
        candidate.has_derived_media = TRY(has_derived_media(library, *record, candidate.stem));
    else
        candidate.needs_review = true;
    return {};
}

} // namespace

Result<std::optional<core::RecordingMeta>> load_recording_meta_file(const Path& path) {
    if (!TRY(regular_file_metadata(path)))
        return std::nullopt;
    // A failed read is an error, but text that does not parse gives nothing.
    return core::parse_recording_meta(TRY(platform::read_file(path))).ok();
}

Result<std::optional<RemovalCandidate>>
inspect_recording_for_removal(const Library& library, const Path& save_dir, std::string_view stem,
                              const Path& record_file, bool allow_missing_video) {
    const std::optional<core::RecordingMeta> meta = TRY(load_recording_meta_file(record_file));
    // `start` is empty whenever `meta` is, so testing `start` first makes `*meta` below valid.
    const std::optional<DateTime> start = meta ? core::recording_start_from_name(*meta, stem) : std::nullopt;
    if (!start || !is_finished(*meta))
        return std::nullopt;

    RemovalCandidate candidate{.stem = std::string(stem),
                               .save_dir = save_dir,
                               .started_at = *start,
                               .allow_missing_video = allow_missing_video};
    const core::RecordingPaths paths = core::recording_paths_for_stem(save_dir, stem);
    if (!TRY(inspect_video(paths.final_mp4, *meta, candidate)))
        return std::nullopt;
    // This assignment must come before the match record is inspected: that step only ever sets the
    // flag to true, and its result would be overwritten here.
    candidate.needs_review =
        TRY(probe_management_dir(paths.recording_json)) || TRY(probe_management_dir(paths.recording_mp4));
    TRY(inspect_match_record(library, candidate));
    return candidate;
}

} // namespace quorvine::library
