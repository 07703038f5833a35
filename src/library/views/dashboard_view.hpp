#pragma once

#include "dashboard/input.hpp"
#include "library/views/dashboard_cache.hpp"

namespace quorvine::library {

/// Notes every file and folder that it reads in `inputs`, when given.
dashboard::DashboardInput gather_dashboard_input(const Library& library, const CurrentScope& scope,
                                                 InputFingerprint* inputs = nullptr);

/// The current account's dashboard as JSON. Nothing when the scope has, or gets, another generation.
std::optional<std::shared_ptr<const std::string>>
dashboard_snapshot(const Library& library, std::optional<std::uint64_t> generation, DashboardCache& cache);

} // namespace quorvine::library
