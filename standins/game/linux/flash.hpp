#pragma once

#include "platform/performance_counter.hpp"

#include <cmath>

namespace quorvine::standin {

inline double now_seconds() {
    return std::chrono::duration<double>(platform::qpc_now()).count();
}

/// The picture and the sound both ask this, which is all that keeps them together.
inline bool is_flashing(double time, double flash_every) {
    constexpr double flash_seconds = 0.25;
    return std::fmod(time, flash_every) < flash_seconds;
}

} // namespace quorvine::standin
