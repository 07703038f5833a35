#pragma once

#include "crash_roads/road_run.hpp"

// What must hold after any cut and one start of the application, in words for each broken rule.
namespace quorvine::test {

/// How much of a running recording a power cut may cost: the video is flushed every two seconds, and the
/// muxer may hold one more fragment of a second that was not yet written.
inline constexpr double lost_seconds_limit = 3.0;

/// A video's frames and seconds, when FFmpeg reads it to its end without an error.
struct Playback {
    std::int64_t frames = 0;
    double seconds = 0;
};
std::optional<Playback> play(const Path& video);
/// What FFmpeg reads of a video that a cut may have damaged, and in `complaints` what it said does not read
/// of it; nothing when it cannot read the video at all.
std::optional<Playback> read_video(const Path& video, std::string* complaints);

/// Every JSON file below the profile parses; one that does not has lost its content, or its name to an
/// older file.
std::vector<Broken> unreadable_json(const CheckedCut& checked);

/// Every recording that was complete before the cut, once its save had returned, is there and plays to its
/// end; a recording that was running is closed as interrupted and lost no more than its last seconds; and
/// the files are paired. The start leaves no live record beside the finished record that closed its
/// recording, unless it meets a disk that refuses every file's flush and cannot save that record anew.
std::vector<Broken> lost_recordings(const CheckedCut& checked);

/// Each file of that name below the profile holds what its last save wrote, or what the save before it
/// wrote while the last one had not returned.
std::vector<Broken> torn_saves(const CheckedCut& checked, std::string_view name);

/// No video in the save folder is left without its record, and no record names a video that is missing:
/// either the record's name or the video's is lost. A video's content is never what a missing name lost.
std::vector<Broken> unpaired_files(const CheckedCut& checked);

/// No finished video has a closing record that does not read without its live record beside it, which stays
/// until the disk has taken the closing record's content.
std::vector<Broken> unreadable_closing_records(const CheckedCut& checked);

} // namespace quorvine::test
