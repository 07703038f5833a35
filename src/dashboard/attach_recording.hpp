#pragma once

#include "dashboard/match_entry.hpp"
#include "dashboard/recording_view.hpp"

namespace quorvine::dashboard {

/// Links the entry, its rounds and its review scenes to the recording.
void attach_recording(MatchEntry& entry, const RecordingView& view);

} // namespace quorvine::dashboard
