#include "platform/clock.hpp"

#include "platform/windows/win32.hpp"

namespace quorvine::platform {

DateTime to_local(const DateTime& time) {
    const FILETIME utc = to_file_time(time.whole_seconds());
    SYSTEMTIME utc_fields{};
    SYSTEMTIME local_fields{};
    FILETIME local{};
    if (!::FileTimeToSystemTime(&utc, &utc_fields) ||
        !::SystemTimeToTzSpecificLocalTime(nullptr, &utc_fields, &local_fields) ||
        !::SystemTimeToFileTime(&local_fields, &local))
        return time.in_utc();
    const auto offset = static_cast<std::int32_t>(from_file_time(local).unix_seconds - time.unix_seconds);
    return {time.unix_seconds, time.nanoseconds, offset};
}

} // namespace quorvine::platform
