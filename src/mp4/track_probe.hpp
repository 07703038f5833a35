#pragma once

#include "mp4/reader.hpp"

namespace quorvine::mp4 {

struct Mp4TrackProbe {
    /// Of the first video track that has a length; 0 when none has.
    double duration_sec = 0;
    std::size_t audio_tracks = 0;

    bool operator==(const Mp4TrackProbe&) const = default;
};

/// Nothing when the file cannot be read, has no movie, or has a video track of unreadable length.
/// A damaged box only hides what follows it.
std::optional<Mp4TrackProbe> probe_mp4_tracks(Reader& reader);
std::optional<Mp4TrackProbe> probe_mp4_tracks(const Path& path);

} // namespace quorvine::mp4
