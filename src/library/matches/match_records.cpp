#include "library/matches/match_records.hpp"

#include "base/text.hpp"
#include "library/files/json_files.hpp"
#include "library/layout.hpp"
#include "platform/parallel.hpp"

#include <algorithm>
#include <functional>

namespace quorvine::library {
namespace {

using records::MatchRecord;

using PresenceProbe = std::function<bool(const Path&)>;

bool is_temporary_name(std::string_view id) {
    return id.ends_with(".tmp");
}

/// Whether opening the id's file can reach nothing but a file of exactly that name. Windows would also
/// take another letter case or a short name.
bool names_only_itself(const Library& library, std::string_view id) {
    if (has_path_syntax(id) || is_temporary_name(id))
        return false;
    if (!platform::paths_ignore_case)
        return true;
    const Path path = match_record_path(library, id);
    const Result<Path> canonical = platform::canonical_path(path);
    return canonical ? canonical->filename() == path.filename() : canonical.error().is_not_found();
}

/// The video may be one that is still being recorded, so only its presence is noted.
bool is_being_pruned(const MatchRecord& record, const PresenceProbe& is_file) {
    if (!record.is_public() || !record.recording_path)
        return false;
    const Path video = to_path(*record.recording_path);
    return !is_file(video) && is_file(with_extension(video, "pruning.json"));
}

/// A clip file or the killreel, which a finished removal keeps together with the record that plays them.
bool holds_derived_media(const Library& library, const MatchRecord& record, std::string_view id,
                         const PresenceProbe& is_file) {
    if (record.clips && std::ranges::any_of(*record.clips, [&](const records::Clip& clip) {
            return is_file(to_path(clip.file));
        }))
        return true;
    return is_file(killreel_path(library, id));
}

} // namespace

std::vector<std::string> list_match_ids(const Library& library) {
    std::vector<std::string> ids;
    if (const auto entries = platform::list_directory(matches_dir(library)))
        for (const platform::DirectoryEntry& entry : *entries)
            if (const auto id = strip_suffix(entry.name, ".json"); id && !is_temporary_name(*id))
                ids.emplace_back(*id);
    std::ranges::sort(ids);
    return ids;
}

std::optional<MatchRecord> read_match_record(const Library& library, std::string_view id) {
    return read_json<MatchRecord>(match_record_path(library, id)).ok();
}

std::optional<MatchRecord> load_visible_match_record(const Library& library, std::string_view id,
                                                     InputFingerprint* inputs) {
    if (inputs)
        inputs->note_file(match_record_path(library, id));
    const PresenceProbe is_file = [inputs](const Path& path) {
        return inputs ? inputs->note_presence(path) == platform::FileKind::File : platform::is_file(path);
    };
    std::optional<MatchRecord> record = read_match_record(library, id);
    // While its removal waits for a later pass, a recording is shown as that removal will leave it: with
    // what was made from it, not playable, or else not at all.
    if (record && is_being_pruned(*record, is_file) && !holds_derived_media(library, *record, id, is_file))
        record.reset();
    return record;
}

std::optional<MatchRecord> find_match_record(const Library& library, std::string_view id) {
    if (!names_only_itself(library, id) && !std::ranges::binary_search(list_match_ids(library), id))
        return std::nullopt;
    return load_visible_match_record(library, id);
}

std::vector<ListedRecord> load_visible_match_records(const Library& library,
                                                     const std::vector<std::string>& ids) {
    return platform::collect_in_parallel(ids, [&](const std::string& id) {
        std::optional<MatchRecord> record = load_visible_match_record(library, id);
        return record ? std::optional(ListedRecord{id, std::move(*record)}) : std::nullopt;
    });
}

std::vector<ListedRecord> list_match_records(const Library& library) {
    return load_visible_match_records(library, list_match_ids(library));
}

Result<void> write_match_record(const Library& library, std::string_view id, const MatchRecord& record) {
    return write_json_pretty(match_record_path(library, id), record);
}

} // namespace quorvine::library
