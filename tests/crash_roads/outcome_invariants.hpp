#pragma once

#include "crash_roads/road_run.hpp"
#include "json/value.hpp"

// What a road's run must have done by its end, under any faults of the disk, and what a start on a cut state
// must leave of it: the outcomes that a player sees, beside the files that a cut may cost.
namespace quorvine::test {

/// How far a finished record's length may be from its video's: the muxer's last fragment.
inline constexpr double length_tolerance_seconds = 1.5;

/// The save folder at the run's end holds `played` finished records, each 完了 with its length and frames
/// and a video that plays them. A record that says 中断 has its video's length and frames too. No live
/// record is left, but beside a readable 完了 record whose content, or name, or its video's content, a
/// refused flush left unprotected, as the road's log tells; and beside such a record it is left: the live
/// record still recovers the recording should a cut take any of them.
std::vector<std::string> unfinished_matches(const RoadLog& road, const Path& save, std::size_t played);

/// Each record in the save folder that says 完了 or 中断 after the start has the length and frames of its
/// video (ffprobe's count); an interrupted one whose video plays nothing says no frames and no length.
std::vector<Broken> matches_without_length(const CheckedCut& checked);

/// The save folder holds `left` recordings, counted by their videos, which take the space: a clean-up made
/// exactly the `removed` removals that the limit needed, no more and no fewer (a record left without its
/// video is `unpaired_files`' business). Which ones it removed may differ from the
/// oldest after a cut: a removal that a start undoes leaves its recording for the next pass, and this pass
/// takes the next oldest.
std::vector<std::string> wrong_removals(const Path& save, std::size_t removed, std::size_t left);

/// The JSON file at `path` holds each of `expected`'s fields with its value.
std::vector<std::string> lost_settings(const Path& path, const json::Object& expected);

} // namespace quorvine::test
