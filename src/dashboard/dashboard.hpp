#pragma once

#include "dashboard/input.hpp"
#include "dashboard/media_probe.hpp"
#include "dashboard/snapshot.hpp"

namespace quorvine::dashboard {

/// Never fails: whatever is missing or malformed has a fallback. The disk is reached through the probe only.
DashboardSnapshot build_dashboard(const DashboardInput& input, MediaProbe& probe);

/// What is shown while there is no account: the acts and nothing else.
inline DashboardSnapshot empty_dashboard() {
    return {.seasons = {game::seasons().begin(), game::seasons().end()}};
}

} // namespace quorvine::dashboard
