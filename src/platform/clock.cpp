#include "platform/clock.hpp"

namespace quorvine::platform {

DateTime utc_now() {
    return DateTime::from(std::chrono::system_clock::now());
}

DateTime local_now() {
    return to_local(utc_now());
}

std::optional<DateTime> from_local(const CivilTime& civil) {
    const std::optional<DateTime> as_if_utc = DateTime::from(civil);
    if (!as_if_utc)
        return std::nullopt;
    // The first guess can lie on the wrong side of a change to summer time; the second cannot.
    const DateTime guess = *as_if_utc - std::chrono::seconds(to_local(*as_if_utc).offset_seconds);
    return DateTime::from(civil, to_local(guess).offset_seconds);
}

} // namespace quorvine::platform
