#pragma once

#include <string_view>

namespace quorvine::game {

inline constexpr std::string_view process_name = "VALORANT-Win64-Shipping.exe";

/// The form of match and player ids: 8-4-4-4-12 hexadecimal digits in lower case.
bool is_canonical_uuid(std::string_view text);

} // namespace quorvine::game
