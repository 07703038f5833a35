#pragma once

#include <chrono>
#include <cstdint>

namespace quorvine::platform {

using QpcTime = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

/// The monotonic clock by which captured sound is stamped.
QpcTime qpc_now();

/// Fine enough to pace video, which an ordinary sleep on Windows is not.
void sleep_precisely(std::chrono::nanoseconds span);

} // namespace quorvine::platform
