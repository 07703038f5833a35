/*
 * Turns a recording id, with a number where there are several files, into the path of a media
 * file. Each resolver asks `load_scope_snapshot` first, so no media path is looked at for a
 * recording that the account may not see. The caller gets nothing both for such a recording and
 * for a missing file, and cannot tell the two apart.
 */
#include "library/views/media_files.hpp"

#include "dashboard/media_files.hpp"
#include "library/layout.hpp"
#include "library/matches/record_facts.hpp"
#include "library/scope/scoped_recordings.hpp"
#include "platform/files.hpp"

namespace quorvine::library {
namespace {

// A folder counts as missing. The answer holds for the moment of the look, and the file can still
// vanish before the caller opens it.
std::optional<Path> if_file(Path path) {
    return platform::is_file(path) ? std::optional(std::move(path)) : std::nullopt;
}

} // namespace

std::optional<Path> resolve_video_file(const Library& library, std::string_view id) {
    const std::optional<ScopedRecording> recording = load_scope_snapshot(library, id);
    if (!recording || !recording->record.recording_path)
        return std::nullopt;
    return if_file(to_path(*recording->record.recording_path));
}

std::optional<Path> resolve_thumbnail_file(const Library& library, std::string_view id) {
    return load_scope_snapshot(library, id) ? if_file(thumbnail_path(library, id)) : std::nullopt;
}

std::optional<Path> resolve_highlight_thumbnail(const Library& library, std::string_view id,
                                                std::uint32_t n) {
    if (!load_scope_snapshot(library, id))
        return std::nullopt;
    // The number is not checked here against the recording's highlights. One that leads to no file
    // simply gives nothing.
    return if_file(dashboard::highlight_thumbnail_file(thumbs_dir(library), id, n));
}

std::optional<Path> resolve_clip_file(const Library& library, std::string_view id, std::uint32_t n) {
    const std::optional<ScopedRecording> recording = load_scope_snapshot(library, id);
    // The pointer leads into `recording`, which has to stay alive until the path is taken from the
    // clip.
    const records::Clip* clip = recording ? find_clip(recording->record, n) : nullptr;
    return clip ? if_file(to_path(clip->file)) : std::nullopt;
}

std::optional<Path> resolve_medal_clip(const Library& library, std::string_view id, std::uint32_t n,
                                       bool thumbnail) {
    const std::optional<ScopedRecording> recording = load_scope_snapshot(library, id);
    if (!recording)
        return std::nullopt;
    // The steps are not checked one by one. This relies on a missing list, or a number past its
    // end, giving a value that is not text.
    const auto file = json::member(recording->record.extra, "medal_clips")[n]["file"].as_text();
    if (!file)
        return std::nullopt;
    // Made for this one call, so nothing that it learns of a file is carried over to the next
    // request.
    dashboard::Mp4TimingCache disk;
    return thumbnail ? dashboard::find_medal_thumbnail(to_path(*file), disk) : if_file(to_path(*file));
}

std::optional<Path> resolve_killreel_file(const Library& library, std::string_view id) {
    const std::optional<ScopedRecording> recording = load_scope_snapshot(library, id);
    if (!recording)
        return std::nullopt;
    // The recording's own killreel wins, and an imported one is used only when that file is not
    // there.
    const std::optional<Path> own = if_file(killreel_path(library, id));
    return own ? own : imported_killreel_path(recording->record);
}

} // namespace quorvine::library
