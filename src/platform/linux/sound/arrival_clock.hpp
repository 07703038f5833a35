#pragma once

#include "platform/audio_format.hpp"

#include <optional>

namespace quorvine::platform {

/// Tells when a stream's sound was made from when it arrives. Arrival is only ever late, and by
/// varying amounts, so frames are counted and the count is corrected by the promptest arrivals.
/// Positions are the performance counter's time in frames.
class ArrivalClock {
public:
    /// The position of the first of `frames` frames that have arrived by `now`.
    std::int64_t place(std::int64_t frames, std::int64_t now);

    /// Where the next frames will go, once there have been any.
    std::optional<std::int64_t> next() const { return next_; }

private:
    std::optional<std::int64_t> next_;
    /// Since when every arrival has been late, and the least by which.
    std::optional<std::int64_t> late_since_;
    std::int64_t least_delay_ = 0;
};

} // namespace quorvine::platform
