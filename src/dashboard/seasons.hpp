#pragma once

#include "dashboard/input.hpp"
#include "dashboard/match_entry.hpp"

namespace quorvine::dashboard {

/// An entry that brings no act takes that of its stored match, or else the act in which its date lies.
void assign_seasons(std::vector<MatchEntry>& entries, const DashboardInput& input);

} // namespace quorvine::dashboard
