#include "platform/linux/sound/arrival_clock.hpp"

#include <algorithm>

namespace quorvine::platform {
namespace {

/// Every correction can be heard, so the count may be this wrong.
constexpr std::int64_t tolerance = audio_sample_rate * 15 / 1000;
/// Lateness that lasts this long is a break in the sound or a slow device, not a busy machine.
constexpr std::int64_t patience = audio_sample_rate / 4;

} // namespace

std::int64_t ArrivalClock::place(std::int64_t frames, std::int64_t now) {
    const std::int64_t latest_start = now - frames;
    std::int64_t start = next_.value_or(latest_start);
    const std::int64_t delay = latest_start - start;

    if (delay <= tolerance) {
        late_since_.reset();
        if (delay < -tolerance)
            start = latest_start;
    } else if (!late_since_) {
        late_since_ = now;
        least_delay_ = delay;
    } else {
        least_delay_ = std::min(least_delay_, delay);
        if (now - *late_since_ >= patience) {
            late_since_.reset();
            start += least_delay_;
        }
    }
    next_ = start + frames;
    return start;
}

} // namespace quorvine::platform
