#include "core/recording_files.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "platform/files.hpp"

#include <algorithm>
#include <array>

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

std::vector<platform::DirectoryEntry> entries_of(const Path& folder) {
    return platform::list_directory(folder).value_or(std::vector<platform::DirectoryEntry>());
}

Path temporary_of(const Path& record) {
    return with_extension(record, "json.tmp");
}

Result<RecordingMeta> read_recording_meta(const Path& path) {
    return parse_recording_meta(TRY(platform::read_file(path)));
}

} // namespace

bool is_plain_file(const Path& path) {
    const Result<platform::FileInfo> info = platform::link_info(path);
    return info && info->is_file();
}

bool is_missing(const Path& path) {
    const Result<platform::FileInfo> info = platform::link_info(path);
    return !info && info.error().is_not_found();
}

Result<platform::Durability> save_record(const Path& path, const RecordingMeta& record) {
    return platform::write_file_durably(path, temporary_of(path), recording_meta_json(record));
}

Result<platform::Durability> publish_record(const Path& path, const RecordingMeta& record) {
    const std::string bytes = recording_meta_json(record);
    if (TRY(platform::publish_atomically(path, temporary_of(path), bytes)) == platform::Durability::Durable)
        return platform::Durability::Durable;
    const Result<platform::Durability> again = platform::write_file_durably(path, temporary_of(path), bytes);
    // A save whose content was refused never reached the rename, which asks for refused names first.
    if (!again)
        platform::ask_again_for_refused_names(path.parent_path());
    return again.value_or(platform::Durability::AtRisk);
}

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
    return platform::write_file_atomically(path, temporary_of(path), recording_meta_json(record),
                                           platform::OpenMode::Replace, refused);
}

Result<void> finalize_recording_files(const RecordingPaths& paths, RecordingMeta& record,
                                      WrittenVideo written) {
    // Only a video that is known to be missing may be recorded as missing. After any other failure the
    // live record stays, and the next start tries again. The video reaches the disk before its final
    // name does, and both before the record that calls it finished: after a power cut no record points
    // at a video that was lost with the page cache. A flush that the disk refused while the video was
    // written is not undone by this one, which may find those lost pages clean.
    bool video_content_taken = true;
    platform::Durability video_name = platform::Durability::Durable;
    if (!is_missing(paths.recording_mp4)) {
        const Result<void> flushed =
            written.handle ? written.handle->sync() : platform::sync_file(paths.recording_mp4);
        video_content_taken = flushed && !written.flush_refused;
        video_name = TRY(platform::rename_durably(paths.recording_mp4, paths.final_mp4));
    }
    const Result<platform::FileInfo> video = platform::link_info(paths.final_mp4);
    if (!video && !video.error().is_not_found())
        return fail(video.error());
    if (video && video->is_file())
        record.media_stamp = media_stamp_of(*video);
    else
        record.file.clear();

    // The final record is the first under its name, and is published whatever its flushes answered, so that
    // the recording is finished in the library rather than left for the next start to close as 中断. The
    // live record goes once the disk took the video's content and name and the record's content and name.
    // Until then it is what recovers the recording should a cut take any of them. A refused name is asked
    // again once with its folder's flush, and the record with a new save. The video's content is not: a
    // disk that refused its flush may have dropped those pages and report them clean to the next, so only
    // the next start, which checks the video as it checks an interrupted one, can tell what it holds. Where
    // anything stays refused, the live record stays for that start, which removes it after a save of the
    // record that reaches the disk.
    platform::Durability record_durability = TRY(platform::publish_atomically(
        paths.final_json, temporary_of(paths.final_json), recording_meta_json(record)));
    if (video_name == platform::Durability::AtRisk && platform::sync_folder(paths.final_mp4.parent_path()))
        video_name = platform::Durability::Durable;
    if (record_durability == platform::Durability::AtRisk)
        record_durability = save_record(paths.final_json, record).value_or(platform::Durability::AtRisk);
    if (video_content_taken && video_name == platform::Durability::Durable &&
        record_durability == platform::Durability::Durable)
        platform::remove_durably(paths.recording_json).ignore();
    return {};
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
