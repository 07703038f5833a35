#pragma once

#include "base/path.hpp"
#include "records/kills.hpp"

#include <vector>

namespace quorvine::library {

/// Indexes among a file's audio streams. Stream 0 of a recording is the mix of all others.
struct AudioRoles {
    std::optional<std::size_t> game;
    std::optional<std::size_t> discord;

    bool operator==(const AudioRoles&) const = default;
};

/// One clip of a kill compilation.
struct KillreelSegment {
    Path path;
    std::string caption;
    double duration_sec = 0;
    AudioRoles audio;
};

/// The labels of the streams after the mix. A record may lack them.
using TrackLabels = std::optional<std::vector<std::string>>;

AudioRoles choose_audio_roles(std::size_t stream_count, const TrackLabels& labels);

KillreelSegment killreel_segment(const records::Clip& clip, const TrackLabels& labels, bool include_discord);

} // namespace quorvine::library
