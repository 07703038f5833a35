/*
 * Attaches the local UTC offset in force at the given instant, daylight saving included; the
 * instant stays unchanged.
 */
#include "platform/clock.hpp"

#include <ctime>

namespace quorvine::platform {

DateTime to_local(const DateTime& time) {
    const std::time_t seconds = time.unix_seconds;
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return {time.unix_seconds, time.nanoseconds, static_cast<std::int32_t>(local.tm_gmtoff)};
}

} // namespace quorvine::platform
