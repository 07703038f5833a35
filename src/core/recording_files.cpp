#include "core/recording_files.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "mp4/torn_fragment.hpp"
#include "mp4/video_length.hpp"
#include "platform/files.hpp"

#include <algorithm>
#include <array>
#include <set>

namespace quorvine::core {
namespace {

std::string stem_for(const DateTime& start) {
    const auto [year, month, day, hour, minute, second] = start.civil();
    return fmt::format("{}{:04}-{:02}-{:02}_{:02}-{:02}-{:02}", stem_prefix, year, month, day, hour, minute,
                       second);
}

bool is_stem_taken(const Path& folder, const std::string& stem) {
    const RecordingPaths paths = recording_paths_for_stem(folder, stem);
    return std::ranges::any_of(std::array{paths.recording_mp4, paths.final_mp4, paths.final_json,
                                          paths.recording_json, paths.pruning_journal},
                               platform::path_exists);
}

bool is_plain_file(const Path& path) {
    const Result<platform::FileInfo> info = platform::link_info(path);
    return info && info->is_file();
}

bool is_missing(const Path& path) {
    const Result<platform::FileInfo> info = platform::link_info(path);
    return !info && info.error().is_not_found();
}

std::vector<platform::DirectoryEntry> entries_of(const Path& folder) {
    return platform::list_directory(folder).value_or(std::vector<platform::DirectoryEntry>());
}

Result<RecordingMeta> read_recording_meta(const Path& path) {
    return parse_recording_meta(TRY(platform::read_file(path)));
}

/// The crash came before the video got its final name, or just after.
bool looks_interrupted(const RecordingPaths& paths) {
    const bool has_one_video = (is_plain_file(paths.recording_mp4) && is_missing(paths.final_mp4)) ||
                               (is_missing(paths.recording_mp4) && is_plain_file(paths.final_mp4));
    return has_one_video && is_plain_file(paths.recording_json) && is_missing(paths.final_json);
}

std::optional<RecordingMeta> recover_recording(const Path& folder, std::string_view stem) {
    const RecordingPaths paths = recording_paths_for_stem(folder, stem);
    if (!looks_interrupted(paths))
        return std::nullopt;
    std::optional<RecordingMeta> record = read_recording_meta(paths.recording_json).ok();
    if (!record || record->status != recording_status::running || !recording_start_from_name(*record, stem))
        return std::nullopt;

    record->status = recording_status::interrupted;
    record->stop_reason = record->stop_reason.value_or("アプリが録画中に終了した");
    // The live record holds no length until the recording ends: the video alone knows how far it got.
    const Path& video = is_plain_file(paths.recording_mp4) ? paths.recording_mp4 : paths.final_mp4;
    // A fragment torn by the crash makes most players refuse the whole video. It goes, and its cut is on
    // the disk before the record that gives the length without it; a cut that fails is tried at the next
    // start.
    if (!mp4::cut_torn_fragment(video))
        return std::nullopt;
    if (const std::optional<mp4::VideoLength> length = mp4::read_video_length(video)) {
        record->duration_sec = length->seconds;
        record->frames = length->frames;
    }
    return finalize_recording_files(paths, *record) ? record : std::nullopt;
}

/// A cut between a recording's finished record and its live record's removal leaves both. Only a record
/// that reads as closed replaces the live one, and only once no video is still being recorded.
void remove_closed_live_record(const RecordingPaths& paths) {
    if (!is_plain_file(paths.recording_json) || !is_missing(paths.recording_mp4) ||
        !is_plain_file(paths.final_json))
        return;
    const std::optional<RecordingMeta> closed = read_recording_meta(paths.final_json).ok();
    if (closed && closed->status != recording_status::running)
        platform::remove_durably(paths.recording_json).ignore();
}

} // namespace

RecordingPaths recording_paths_for_stem(const Path& folder, std::string_view stem) {
    const Path base = folder / to_path(stem);
    return {with_suffix(base, ".recording.mp4"), with_suffix(base, live_record_suffix),
            with_suffix(base, ".mp4"), with_suffix(base, ".json"), with_suffix(base, pruning_suffix)};
}

RecordingPaths new_recording_paths(const Path& folder, const DateTime& now) {
    std::string stem = stem_for(now);
    for (std::uint64_t counter = 2; is_stem_taken(folder, stem); ++counter)
        stem = fmt::format("{}_{}", stem_for(now), counter);
    return recording_paths_for_stem(folder, stem);
}

std::optional<DateTime> recording_start_from_name(const RecordingMeta& record, std::string_view stem) {
    const std::optional<DateTime> start = parse_rfc3339(record.started_at);
    if (record.version != 1 || strip_suffix(record.file, ".mp4") != stem || !start)
        return std::nullopt;
    const std::string expected = stem_for(*start);
    if (stem == expected)
        return start;
    const std::string_view digits = strip_prefix(stem, expected + "_").value_or("");
    const std::uint32_t counter = parse_integer<std::uint32_t>(digits).value_or(0);
    return counter >= 2 && digits == std::to_string(counter) ? start : std::nullopt;
}

std::optional<MediaStamp> media_stamp_of(const platform::FileInfo& video) {
    std::uint64_t created_ns = 0;
    if (__builtin_mul_overflow(video.created.unix_seconds, 1'000'000'000, &created_ns) ||
        __builtin_add_overflow(created_ns, video.created.nanoseconds, &created_ns))
        return std::nullopt;
    return MediaStamp{created_ns, video.size};
}

Result<void> write_recording_meta(const Path& path, const RecordingMeta& record,
                                  platform::RefusedContent refused) {
    return platform::write_file_atomically(path, with_extension(path, "json.tmp"),
                                           recording_meta_json(record), platform::OpenMode::Replace, refused);
}

Result<void> finalize_recording_files(const RecordingPaths& paths, RecordingMeta& record) {
    // Only a video that is known to be missing may be recorded as missing. After any other failure the
    // live record stays, and the next start tries again. The video reaches the disk before its final
    // name does, and both before the record that calls it finished: after a power cut no record points
    // at a video that was lost with the page cache.
    if (!is_missing(paths.recording_mp4))
        TRY(platform::publish_file(paths.recording_mp4, paths.final_mp4));
    const Result<platform::FileInfo> video = platform::link_info(paths.final_mp4);
    if (!video && !video.error().is_not_found())
        return fail(video.error());
    if (video && video->is_file())
        record.media_stamp = media_stamp_of(*video);
    else
        record.file.clear();

    // The final record is the first under its name, and the live one goes once it is there: kept out
    // after a refused flush, it would leave the recording to be closed as 中断 at the next start.
    TRY(write_recording_meta(paths.final_json, record, platform::RefusedContent::IsPublished));
    platform::remove_durably(paths.recording_json).ignore();
    return {};
}

std::vector<RecordingMeta> recover_interrupted_recordings(const Path& folder) {
    std::set<std::string> stems;
    for (const platform::DirectoryEntry& entry : entries_of(folder))
        if (const std::optional<std::string_view> stem = strip_suffix(entry.name, live_record_suffix))
            stems.emplace(*stem);

    std::vector<RecordingMeta> recovered;
    for (const std::string& stem : stems)
        if (std::optional<RecordingMeta> record = recover_recording(folder, stem))
            recovered.push_back(std::move(*record));
        else
            remove_closed_live_record(recording_paths_for_stem(folder, stem));
    return recovered;
}

std::vector<RecordingMeta> load_recent_recordings(const Path& folder, std::size_t limit) {
    std::vector<RecordingMeta> records;
    for (const auto& [name, kind] : entries_of(folder)) {
        if (!name.starts_with(stem_prefix) || !name.ends_with(".json") ||
            name.ends_with(live_record_suffix) || name.ends_with(pruning_suffix))
            continue;
        if (Result<RecordingMeta> record = read_recording_meta(folder / to_path(name)))
            records.push_back(std::move(*record));
    }
    std::ranges::stable_sort(records, std::greater(), &RecordingMeta::started_at);
    records.resize(std::min(records.size(), limit));
    return records;
}

} // namespace quorvine::core
