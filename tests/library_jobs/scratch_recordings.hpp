/*
 * Builds recordings in a scratch library and reports what is left of them. record() writes the two
 * files of a day, settle() takes them through the mode filter and adds what the library keeps
 * about them, and traces() looks for each of those parts again. Everything is keyed by the day of
 * the month, from which the id, the paths and the start time are derived, so they agree with each
 * other.
 */
#pragma once

#include "core/recording_files.hpp"
#include "library/filter/import.hpp"
#include "library/scratch_library.hpp"
#include "records/ui_prefs.hpp"

namespace quorvine::test {

inline bool always() {
    return true;
}

/// The recording that began at noon, Japanese time, on this day of March 2025.
inline std::string id_of_day(int day) {
    // Day 9 gives quorvine_2025-03-09_12-00-00; the padding keeps the ids equally long.
    return fmt::format("quorvine_2025-03-{:02}_12-00-00", day);
}

/// A library whose recordings are as the recorder leaves them. Its mode filter began on 10 March.
class ScratchRecordings : public ScratchLibrary {
public:
    using EditMeta = std::function<void(core::RecordingMeta&)>;

    Path videos = scratch / "videos";

    // 03:00 UTC is noon in Japan, so the recording of day 10 starts at the very moment the filter
    // does, and those of earlier days start before it.
    ScratchRecordings() { scratch.write("library/mode-filter-since.json", R"("2025-03-10T03:00:00+00:00")"); }

    core::RecordingPaths paths(int day) const {
        return core::recording_paths_for_stem(videos, id_of_day(day));
    }

    /// A video of 100 bytes with its JSON file.
    void record(int day, const EditMeta& edit = {}) const {
        // The video has to exist before the metadata is built, because the media stamp is taken
        // from the file on disk.
        const Path video = put(paths(day).final_mp4, std::string(100, 'v'));
        core::RecordingMeta meta{.file = file_name_of(video),
                                 .status = std::string(core::recording_status::complete),
                                 .media_stamp = core::media_stamp_of(must(platform::file_info(video))),
                                 .started_at = fmt::format("2025-03-{:02}T12:00:00+09:00", day),
                                 .match = {.mode = "DeathmatchGameMode"}};
        // Runs last, so a test can override any field, the stamp included.
        if (edit)
            edit(meta);
        put(paths(day).final_json, core::recording_meta_json(meta));
    }

    /// Recorded, imported and verified, with a thumbnail.
    void settle(int day) const {
        const std::string id = id_of_day(day);
        record(day);
        // Creates the match record from the files just written, so it must come after record().
        must(library::mode_filter_pass(store, videos));
        set_entry(alice, verified_entry(id, alice.puuid, "match-" + id));
        set_owner(id, alice);
        put(library::thumbnail_path(store, id));
    }

    void star(const Player& player, const std::string& clip_id) const {
        // The preferences written hold this one clip and nothing else.
        put(library::account_ui_prefs_path(user_dir(player).dir, player.puuid),
            json::to_compact(records::UiPrefs{.favorite = {clip_id}}));
    }

    records::MatchRecord match_record(int day) const {
        return library::read_match_record(store, id_of_day(day)).value();
    }

    /// What there is of a recording, as one of the texts below or a mixture.
    std::string traces(int day) const {
        const std::string id = id_of_day(day);
        // The order here is the order of the words in the result, and wholly_there must list them
        // the same way.
        const std::pair<std::string_view, bool> parts[] = {
            {"video", platform::path_exists(paths(day).final_mp4)},
            {"json", platform::path_exists(paths(day).final_json)},
            {"journal", platform::path_exists(paths(day).pruning_journal)},
            {"record", platform::path_exists(library::match_record_path(store, id))},
            {"thumbnail", platform::path_exists(library::thumbnail_path(store, id))},
            {"attribution", library::load_attribution_file(user_dir(alice)).entries.contains(id)},
            {"owner", library::load_owners_file(store.community_dir).recordings.contains(id)},
        };
        std::string found;
        for (const auto& [name, exists] : parts)
            if (exists)
                found.append(found.empty() ? "" : " ").append(name);
        return found;
    }
};

inline const std::string wholly_there = "video json record thumbnail attribution owner";
inline const std::string wholly_gone;

} // namespace quorvine::test
