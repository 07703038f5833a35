#pragma once

#include "base/result.hpp"

#include <thread>

namespace quorvine::standin {

/// Plays a sine at a quarter of full scale until the thread is destroyed.
Result<std::jthread> start_tone(double hz, std::optional<double> flash_every);

} // namespace quorvine::standin
