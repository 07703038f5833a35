/*
 * Keeps one end time before which match-data requests are refused without being sent.
 * map_match_data_error translates a failed call and, where a wait applies to all requests, moves
 * the end through wait_for and extend. check then fails until the clock reaches it. The end only
 * moves later, until clear() drops it.
 */
#include "account/match_data_cooldown.hpp"

#include <random>

namespace quorvine::account {
namespace {

constexpr std::uint32_t usual_wait_seconds = 60;
constexpr std::uint32_t longest_wait_seconds = 3600;

auth::MatchDataError rate_limited(std::optional<std::uint32_t> retry_after) {
    return {.kind = auth::MatchDataError::Kind::UpstreamRateLimited, .retry_after = retry_after};
}

} // namespace

std::uint32_t retry_jitter(std::uint32_t wait_seconds) {
    std::random_device source;
    // The result runs from 0 to a fifth of the wait, both included: 0 to 12 for 60 seconds, and
    // always 0 below 5.
    return source() % (wait_seconds / 5 + 1);
}

MatchDataResult<void> MatchDataCooldown::check() const {
    const auto now = clock_();
    const auto until = until_.copy().value_or(now);
    if (until <= now)
        return {};
    // Whole seconds, rounded down but at least 1: 2.9 seconds left give 2, and 0.4 give 1, not a
    // wait of zero.
    return fail(rate_limited(
        std::max<std::uint32_t>(1, std::chrono::floor<std::chrono::seconds>(until - now).count())));
}

auth::MatchDataError MatchDataCooldown::map_match_data_error(const auth::ApiFailure& failure) {
    using enum auth::Refusal::Kind;
    const auto* refusal = std::get_if<auth::Refusal>(&failure);
    const std::optional<std::uint32_t> asked = refusal ? refusal->retry_after : std::nullopt;

    // A pending match concerns this request alone, so its wait is reported without starting the
    // cooldown.
    if (auth::is_refusal(failure, MatchPending))
        return rate_limited(asked ? std::optional(wait_for(*asked)) : std::nullopt);
    if (auth::is_refusal(failure, RateLimited)) {
        const std::uint32_t seconds = wait_for(asked.value_or(usual_wait_seconds));
        extend(seconds);
        return rate_limited(seconds);
    }
    // Maintenance without a stated wait starts no cooldown; either way the general mapping below
    // supplies the error.
    if (auth::is_refusal(failure, Maintenance) && asked)
        extend(wait_for(*asked));
    return auth::to_match_data_error(failure);
}

// The first cap keeps a huge value from overflowing once the usual jitter is added, and the second
// holds the sum to an hour. Asked for 60, it gives 60 to 72; asked for 3600, it stays at 3600.
std::uint32_t MatchDataCooldown::wait_for(std::uint32_t asked_seconds) const {
    const std::uint32_t seconds = std::min(asked_seconds, longest_wait_seconds);
    return std::min(seconds + jitter_(seconds), longest_wait_seconds);
}

void MatchDataCooldown::extend(std::uint32_t seconds) {
    const auto end = clock_() + std::chrono::seconds(seconds);
    // Held across the read and the write, so that of two failures at once the later end wins.
    auto until = until_.lock();
    *until = std::max(until->value_or(end), end);
}

} // namespace quorvine::account
