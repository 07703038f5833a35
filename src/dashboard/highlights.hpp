#pragma once

#include "dashboard/clip_content.hpp"
#include "dashboard/recording_view.hpp"

namespace quorvine::dashboard {

/// One scene for each round with a kill when match data places the kills in a playable video, and
/// otherwise one for each clip that the library cut.
std::vector<ClipEntry> highlight_scenes(const MediaContext& media, const MatchEntry& entry,
                                        const RecordingView& view, const MatchSideData& side);

std::optional<ClipEntry> killreel_entry(const MediaContext& media, const MatchEntry& entry,
                                        const RecordingView& view);

} // namespace quorvine::dashboard
