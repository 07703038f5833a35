#pragma once

#include "auth/api_failure.hpp"
#include "base/guarded.hpp"

#include <chrono>
#include <functional>

namespace quorvine::account {

template <class T>
using MatchDataResult = Result<T, auth::MatchDataError>;

using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

/// Up to a fifth of the wait, so that clients told the same time do not all return together.
std::uint32_t retry_jitter(std::uint32_t wait_seconds);

/// Holds back every match-data request for a while after a rate limit or a maintenance notice.
class MatchDataCooldown {
public:
    explicit MatchDataCooldown(MonotonicClock clock = std::chrono::steady_clock::now,
                               std::function<std::uint32_t(std::uint32_t)> jitter = retry_jitter)
        : clock_(std::move(clock)), jitter_(std::move(jitter)) {}

    /// Fails as rate-limited, with the seconds that are left, while the cooldown runs.
    MatchDataResult<void> check() const;
    void clear() { until_.set({}); }

    /// What a failed call means to the workflows. Starts or extends the cooldown where it asks for one.
    auth::MatchDataError map_match_data_error(const auth::ApiFailure& failure);

private:
    std::uint32_t wait_for(std::uint32_t asked_seconds) const;
    void extend(std::uint32_t seconds);

    MonotonicClock clock_;
    std::function<std::uint32_t(std::uint32_t)> jitter_;
    Guarded<std::optional<std::chrono::steady_clock::time_point>> until_;
};

} // namespace quorvine::account
