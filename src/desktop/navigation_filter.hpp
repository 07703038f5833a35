#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quorvine::desktop {

/// Admits the addresses of the dashboard's own origin, or every address when there is no dashboard.
std::function<bool(std::string_view url)> navigation_filter(const std::optional<std::string>& dashboard_url);

} // namespace quorvine::desktop
