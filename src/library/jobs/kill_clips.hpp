#pragma once

#include "base/cancel.hpp"
#include "base/path.hpp"
#include "records/kills.hpp"

#include <span>
#include <vector>

namespace quorvine::library {

struct ClipSource {
    std::string_view recording_id;
    Path video;
    std::span<const records::Event> events;
};

/// Copies a clip around each burst of kills into `folder`, taking over those that an interrupted
/// call left there. A burst that cannot be cut is logged and left out. Nothing when the work was
/// stopped or cannot be done for any recording.
std::optional<std::vector<records::Clip>> cut_kill_clips(const Path& ffmpeg, const ClipSource& source,
                                                         const Path& folder, const CancelCheck& stop);

} // namespace quorvine::library
