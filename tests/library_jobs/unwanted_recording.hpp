/*
 * Sets up one settled deathmatch that the request does not want, with an ordinary folder as the
 * bin, so that discard() can run at once. Tests change request or move before the call to bring
 * about other outcomes.
 */
#pragma once

#include "library/filter/recycle.hpp"
#include "library_jobs/scratch_recordings.hpp"

namespace quorvine::test {

/// A deathmatch of a player who wants only competitive matches, and a folder for a Recycle Bin.
struct UnwantedRecording : ScratchRecordings {
    static constexpr int day = 14;
    static constexpr core::MatchMode wanted[] = {core::MatchMode::Competitive};

    // Declared before request, which is initialised from it.
    std::string id = id_of_day(day);
    Path bin = scratch / "bin";
    library::DiscardRequest request{id, wanted, nullptr, true, always};
    // Captures this object, so a copy of the struct would still move files into the first one's
    // bin.
    library::MoveOperation move = [this](const Path& file) {
        return platform::rename_path(file, bin / file.filename());
    };

    UnwantedRecording() {
        settle(day);
        must(platform::create_folder(bin));
    }

    Result<library::RecycleOutcome> discard(std::int64_t unix_seconds = 0) const {
        return library::recycle_discarded_recording(store, request, move, DateTime{unix_seconds});
    }

    std::size_t files_in_bin() const { return must(platform::list_directory(bin)).size(); }
    json::Value state(std::string_view key = "mode_filter") const {
        return json::member(match_record(day).extra, key);
    }
};

} // namespace quorvine::test
