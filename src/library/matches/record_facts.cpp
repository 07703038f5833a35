/*
 * Answers questions about a match record from its undeclared keys, its video path and its clips,
 * and asks the disk only where the answer depends on a file. Unusable values in the undeclared
 * keys give nothing instead of an error. Only the check for derived media reports failures of the
 * disk to its caller.
 */
#include "library/matches/record_facts.hpp"

#include "base/text.hpp"
#include "library/files/guarded_files.hpp"
#include "library/layout.hpp"

namespace quorvine::library {

using records::MatchRecord;

std::optional<core::CapturedBy> match_record_captured_by(const MatchRecord& record) {
    const json::Value& value = json::member(record.extra, "captured_by");
    return value.is_null() ? std::nullopt : core::captured_by_from_value(value).ok();
}

std::optional<json::Array> record_range(const MatchRecord& record) {
    // Exactly two numbers are accepted: [12.5, 1800] passes, while [12.5] and [12.5, "end"] give
    // nothing. The order of the two is not checked.
    const std::span<const json::Value> ends = json::member(record.extra, "range").items();
    if (ends.size() != 2 || !ends[0].as_double() || !ends[1].as_double())
        return std::nullopt;
    return json::Array{ends[0].as_double(), ends[1].as_double()};
}

std::optional<Path> imported_killreel_path(const MatchRecord& record) {
    const Path path = to_path(json::member(record.extra, "imported_killreel").as_text().value_or(""));
    return path.is_absolute() && platform::is_file(path) ? std::optional(path) : std::nullopt;
}

std::optional<Path> own_video_path(const MatchRecord& record, std::string_view id) {
    const Path video = to_path(record.recording_path.value_or(""));
    // For the id "abc" the file must be named "abc.mp4"; "abc-1.mp4" does not count.
    const bool is_own = record.is_public() && strip_suffix(file_name_of(video), ".mp4") == id;
    return is_own ? std::optional(video) : std::nullopt;
}

bool record_video_in_folder(const MatchRecord& record, const Path& folder, std::string_view id) {
    const std::optional<Path> video = own_video_path(record, id);
    // A parent folder that cannot be resolved yields no path, which equals no folder, so the
    // answer is then false.
    return video && platform::canonical_path(video->parent_path()).ok() == folder;
}

const records::Clip* find_clip(const MatchRecord& record, std::size_t index) {
    // The pointer leads into the record's own list, so it is valid only while the record lives and
    // its clips are not changed.
    return record.clips && index < record.clips->size() ? &(*record.clips)[index] : nullptr;
}

bool is_own_clip(const records::Clip& clip, std::string_view id) {
    return file_name_of(to_path(clip.file)).starts_with(clip_name_prefix(id));
}

Result<bool> has_derived_media(const Library& library, const MatchRecord& record, std::string_view id) {
    // The first clip found settles the answer. A failed probe is passed on as an error, so it
    // can't be mistaken for a missing clip.
    if (record.clips)
        for (const records::Clip& clip : *record.clips)
            if (TRY(probe_management_dir(to_path(clip.file))))
                return true;
    return probe_management_dir(killreel_path(library, id));
}

} // namespace quorvine::library
