#pragma once

#include "base/date_time.hpp"

#include <functional>

namespace quorvine::platform {

/// Handed to whatever asks for the time of day, so that tests can set it.
using WallClock = std::function<DateTime()>;

DateTime utc_now();
DateTime local_now();

/// The same instant with the offset that the system's time zone had then.
DateTime to_local(const DateTime& time);
/// Nothing when no such day or time of day exists.
std::optional<DateTime> from_local(const CivilTime& civil);

} // namespace quorvine::platform
