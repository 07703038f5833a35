#pragma once

#include "dashboard/input.hpp"
#include "library/scope/current_scope.hpp"

namespace quorvine::library {

dashboard::DashboardInput gather_dashboard_input(const Library& library, const CurrentScope& scope);

/// The current account's dashboard as JSON. Nothing when the scope has, or gets, another generation.
std::optional<std::string> dashboard_snapshot(const Library& library,
                                              std::optional<std::uint64_t> generation);

} // namespace quorvine::library
