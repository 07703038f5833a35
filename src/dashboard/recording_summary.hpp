#pragma once

#include "dashboard/match_entry.hpp"
#include "dashboard/recording_view.hpp"

namespace quorvine::dashboard {

/// The entry of a recording without match data, from its own record.
MatchEntry recording_summary(const RecordingView& view);

} // namespace quorvine::dashboard
