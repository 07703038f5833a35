#pragma once

#include "dashboard/input.hpp"
#include "dashboard/media_probe.hpp"

namespace quorvine::dashboard {

struct MediaContext {
    const LibraryMediaFolders& folders;
    MediaProbe& probe;
};

/// A recording, which must outlive the view, with what the disk says about its files.
struct RecordingView {
    std::string_view recording_id;
    const records::MatchRecord* record = nullptr;
    bool playable = false;
    bool has_thumb = false;
    std::optional<Path> killreel;
    /// The seconds of the video that belong to the match. The end is infinite when it is not known.
    double window_start = 0;
    double window_end = 0;

    bool is_in_window(double seconds) const { return seconds >= window_start && seconds < window_end; }
};

/// Newest first.
std::vector<RecordingView> collect_recording_views(const std::vector<InputRecording>& recordings,
                                                   const MediaContext& media);

} // namespace quorvine::dashboard
