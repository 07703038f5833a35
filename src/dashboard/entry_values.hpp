#pragma once

#include "json/value.hpp"

#include <array>

// The values that all three kinds of match entry show in the same way.
namespace quorvine::dashboard {

inline constexpr std::string_view unknown_name = "不明";
inline constexpr std::string_view unknown_map = "マップ不明";

inline std::string name_or(std::string_view name, std::string_view fallback) {
    return std::string(name.empty() ? fallback : name);
}

/// Rounded half to even. Nothing without a total or without rounds.
std::optional<std::int64_t> per_round(std::optional<double> total, double rounds);
/// Rounded half to even. Nothing for a whole of 0.
std::optional<std::int64_t> percent(double part, double whole);

/// Head, body, leg.
using Shots = std::array<std::uint32_t, 3>;

std::optional<std::int64_t> headshot_percent(const Shots& shots);
json::Value shots_object(const Shots& shots);

/// In the one form that "fullDate" has, or empty for a text that names no time.
std::string normalize_date(std::string_view text);

} // namespace quorvine::dashboard
