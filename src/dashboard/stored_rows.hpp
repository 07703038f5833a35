#pragma once

#include "dashboard/input.hpp"
#include "dashboard/match_entry.hpp"

namespace quorvine::dashboard {

/// The account's stored matches that no entry shows yet, each once and without custom games.
std::vector<MatchEntry> stored_rows(const DashboardInput& input, const std::vector<MatchEntry>& shown);

} // namespace quorvine::dashboard
