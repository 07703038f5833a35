#pragma once

#include <cstddef>

namespace quorvine::game {

/// Sides swap after this many rounds in every mode, and after every round of overtime.
inline constexpr std::size_t rounds_per_half = 12;

} // namespace quorvine::game
