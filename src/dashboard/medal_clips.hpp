#pragma once

#include "dashboard/clip_content.hpp"
#include "dashboard/recording_view.hpp"

namespace quorvine::dashboard {

/// The Medal clips that came with the record of `view` from an older library. A clip that cannot
/// link into that recording links into `primary`, the recording that is shown for the match.
std::vector<ClipEntry> medal_clips(const MediaContext& media, const MatchEntry& entry,
                                   const RecordingView& view, const MatchSideData& side,
                                   const RecordingView& primary);

} // namespace quorvine::dashboard
