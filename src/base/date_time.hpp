#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvine {

/// What a calendar and a clock on the wall show.
struct CivilTime {
    std::int64_t year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const CivilTime&) const = default;
};

/// An instant, with the UTC offset in which it is shown. Comparisons ignore the offset.
/// Unlike a std::chrono time point it holds every year that a text can name.
struct DateTime {
    std::int64_t unix_seconds = 0;
    std::uint32_t nanoseconds = 0;
    std::int32_t offset_seconds = 0;

    static DateTime from(std::chrono::system_clock::time_point time);
    /// Nothing when no such day or time of day exists.
    static std::optional<DateTime> from(const CivilTime& civil, std::int32_t offset_seconds = 0);

    CivilTime civil() const;
    DateTime in_utc() const { return {unix_seconds, nanoseconds, 0}; }
    DateTime whole_seconds() const { return {unix_seconds, 0, offset_seconds}; }

    DateTime operator+(std::chrono::nanoseconds span) const;
    DateTime operator-(std::chrono::nanoseconds span) const { return *this + -span; }
    std::chrono::duration<double> operator-(const DateTime& earlier) const;

    bool operator==(const DateTime& other) const { return (*this <=> other) == 0; }
    std::strong_ordering operator<=>(const DateTime& other) const;
};

/// Days since 1970-01-01. Months 13 and 14 are January and February of the next year.
std::int64_t days_from_civil(std::int64_t year, int month, int day);

std::optional<DateTime> parse_rfc3339(std::string_view text);
/// With a numeric offset, never "Z", and the fewest of 0, 3, 6 or 9 fraction digits that are exact.
std::string format_rfc3339(const DateTime& time);
/// "2025-03-14T21:05:09" in the time's own offset.
std::string format_date_and_time(const DateTime& time);

/// As `parse_rfc3339`, but a date alone, a missing offset (both mean UTC) and a decimal comma pass
/// too. The result is in UTC and has whole microseconds.
std::optional<DateTime> parse_utc_timestamp(std::string_view text);
/// With "+00:00" and either no fraction or six digits. Empty outside the years 1 to 9999.
std::string format_utc_timestamp(std::int64_t unix_seconds, std::uint32_t micros = 0);

} // namespace quorvine
