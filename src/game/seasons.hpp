#pragma once

#include <span>
#include <string_view>

namespace quorvine::game {

/// One act. Its times are RFC 3339 texts in UTC.
struct Season {
    std::string_view id;
    std::string_view name;
    std::string_view start;
    std::string_view end;
};

/// Oldest first; each ends where the next starts.
std::span<const Season> seasons();

} // namespace quorvine::game
