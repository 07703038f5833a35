/*
 * Fills in what the current account's recordings still lack: thumbnails in one pass, kill clips in
 * the other. Both walk a listing made beforehand, skip what is already done, and read each record
 * again before working on it, since the listing may have aged. What a pass leaves behind, a
 * thumbnail file or a list of clips in the record, is also what makes the next pass skip that
 * recording. Both check between recordings whether to stop, and hand the same check to the longer
 * work.
 */
#include "library/jobs/media_passes.hpp"

#include "base/log.hpp"
#include "core/recording_meta.hpp"
#include "library/backend/in_use.hpp"
#include "library/files/json_files.hpp"
#include "library/jobs/ffmpeg.hpp"
#include "library/jobs/kill_clips.hpp"
#include "library/jobs/thumbnail.hpp"
#include "library/layout.hpp"
#include "library/matches/match_records.hpp"
#include "library/matches/mode_filter_state.hpp"

namespace quorvine::library {
namespace {

using records::MatchRecord;

CancelCheck worker_should_stop(const Library& library, const ScopeListing& listing,
                               const CancelCheck& should_stop) {
    // The check refers to its three arguments and does not copy them, so they must outlive it.
    return [&] { return should_stop() || !is_still_current(library, listing.generation); };
}

std::optional<Path> usable_video(const std::optional<MatchRecord>& record) {
    if (!record || !record->recording_path || is_mode_filter_discard(*record))
        return std::nullopt;
    const Path video = to_path(*record->recording_path);
    return platform::is_file(video) ? std::optional(video) : std::nullopt;
}

/// An empty list of clips says that there were no kills.
bool awaits_clips(const MatchRecord& record) {
    return record.is_public() && record.events && !record.clips;
}

/// From the recorder's file beside the video, which names the tracks as they were recorded.
std::optional<std::vector<std::string>> recording_audio_tracks(const Path& video) {
    const auto meta = read_json<core::RecordingMeta>(with_extension(video, "json"));
    if (!meta || meta->tracks.empty())
        return std::nullopt;
    return core::track_labels(*meta);
}

} // namespace

ScopeListing list_current_scope(const Library& library) {
    const std::optional<CurrentScope> scope = current_scope_dir(library);
    // Without a current account there are no rows, and both passes have nothing to do.
    return scope ? ScopeListing{scope->generation, scoped_recordings(library, *scope)} : ScopeListing{};
}

std::size_t thumbnail_pass(const Library& library, const ScopeListing& listing,
                           const CancelCheck& should_stop) {
    const CancelCheck stop = worker_should_stop(library, listing, should_stop);
    std::size_t written = 0;
    for (const ScopedRow& row : listing.rows) {
        if (stop())
            break;
        const Path target = thumbnail_path(library, row.recording_id);
        if (platform::path_exists(target))
            continue;
        // The recording is marked as in use before its record is read, and stays so until this
        // turn of the loop ends.
        const InUseGuard in_use(row.recording_id);
        const std::optional<MatchRecord> record = find_match_record(library, row.recording_id);
        const std::optional<Path> video = usable_video(record);
        // An error and a missing frame count alike. No file appears, so the next pass tries again.
        if (video && make_thumbnail(*video, target, thumbnail_time(*record), stop).value_or(false))
            ++written;
    }
    return written;
}

std::size_t clip_pass(const Library& library, const ScopeListing& listing, const Path& ffmpeg,
                      const CancelCheck& should_stop) {
    if (!ffmpeg_available(ffmpeg))
        return 0;
    const CancelCheck stop = worker_should_stop(library, listing, should_stop);
    std::size_t listed = 0;
    for (const ScopedRow& row : listing.rows) {
        // Sorts out finished recordings by the listing alone, without reading their records; the
        // fresh record is tested below.
        if (!awaits_clips(row.record))
            continue;
        if (stop())
            break;
        const std::string& id = row.recording_id;
        const InUseGuard in_use(id);
        std::optional<MatchRecord> record = find_match_record(library, id);
        const std::optional<Path> video = usable_video(record);
        if (!video || !awaits_clips(*record))
            continue;

        record->clips = cut_kill_clips(ffmpeg, {id, *video, *record->events}, clips_dir(library), stop);
        // Ends the pass with the record unwritten, so the recording still awaits its clips. An
        // empty list goes on and is written, which marks the recording as done.
        if (!record->clips)
            break;
        // The compilation later reads these labels to tell game sound from Discord. Labels already
        // in the record are kept.
        if (!record->extra.contains("audio_tracks"))
            if (auto tracks = recording_audio_tracks(*video))
                record->extra["audio_tracks"] = json::to_value(*tracks);
        if (const Result<void> written = write_match_record(library, id, *record); !written)
            log_line("クリップを記録に書けない（{}）: {}", id, written.error());
        listed += record->clips->size();
    }
    return listed;
}

} // namespace quorvine::library
