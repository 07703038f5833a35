#include "base/date_time.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <tuple>

namespace quorvine {
namespace {

constexpr std::int64_t seconds_per_day = 86'400;
constexpr std::int64_t nanoseconds_per_second = 1'000'000'000;
// The calendar repeats every 400 years. Years are counted from March, so that a leap day comes last.
constexpr std::int64_t days_per_era = 146'097;
constexpr std::int64_t days_before_epoch = 719'468;

struct Division {
    std::int64_t quotient;
    std::int64_t remainder;
};

Division divide_down(std::int64_t value, std::int64_t divisor) {
    const std::int64_t remainder = value % divisor;
    return remainder < 0 ? Division{value / divisor - 1, remainder + divisor}
                         : Division{value / divisor, remainder};
}

int number_at(std::string_view text, std::size_t position, std::size_t digits = 2) {
    return parse_integer<int>(text.substr(position, digits)).value_or(0);
}

std::optional<std::uint32_t> take_fraction(std::string_view& text) {
    text.remove_prefix(1);
    const std::size_t length = std::min(text.find_first_not_of("0123456789"), text.size());
    if (length == 0)
        return std::nullopt;
    std::string digits(text.substr(0, length));
    digits.resize(9, '0');
    text.remove_prefix(length);
    return parse_integer<std::uint32_t>(digits);
}

std::optional<std::int32_t> parse_offset(std::string_view text) {
    if (text == "Z" || text == "z")
        return 0;
    if (text.size() != 6 || !(starts_like(text, "+99:99") || starts_like(text, "-99:99")))
        return std::nullopt;
    const int hours = number_at(text, 1);
    const int minutes = number_at(text, 4);
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return (text[0] == '-' ? -60 : 60) * (hours * 60 + minutes);
}

enum class Syntax { Rfc3339, Tolerant };

std::optional<DateTime> parse_date_time(std::string_view text, Syntax syntax) {
    const bool tolerant = syntax == Syntax::Tolerant;
    if (!starts_like(text, "9999-99-99"))
        return std::nullopt;
    CivilTime civil{number_at(text, 0, 4), number_at(text, 5), number_at(text, 8)};
    if (tolerant && civil.year == 0)
        return std::nullopt;
    if (text.size() == 10)
        return tolerant ? DateTime::from(civil) : std::nullopt;

    if (!contains("Tt ", text.substr(10, 1)) || !starts_like(text.substr(11), "99:99:99"))
        return std::nullopt;
    civil.hour = number_at(text, 11);
    civil.minute = number_at(text, 14);
    civil.second = number_at(text, 17);
    if (!tolerant && civil.second == 60) // a leap second
        civil.second = 59;
    text.remove_prefix(19);

    const bool has_fraction = text.starts_with('.') || (tolerant && text.starts_with(','));
    const std::optional<std::uint32_t> nanoseconds = has_fraction ? take_fraction(text) : 0;
    const std::optional<std::int32_t> offset = tolerant && text.empty() ? 0 : parse_offset(text);
    if (!nanoseconds || !offset)
        return std::nullopt;
    std::optional<DateTime> time = DateTime::from(civil, *offset);
    if (time)
        time->nanoseconds = *nanoseconds;
    return time;
}

std::string format_fraction(std::uint32_t nanoseconds) {
    std::string digits = fmt::format(".{:09}", nanoseconds);
    while (digits.ends_with("000"))
        digits.resize(digits.size() - 3);
    return digits == "." ? "" : digits;
}

} // namespace

std::int64_t days_from_civil(std::int64_t year, int month, int day) {
    const auto [era, year_of_era] = divide_down(month <= 2 ? year - 1 : year, 400);
    const int day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    return era * days_per_era + year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year -
           days_before_epoch;
}

DateTime DateTime::from(std::chrono::system_clock::time_point time) {
    return DateTime{} + time.time_since_epoch();
}

std::optional<DateTime> DateTime::from(const CivilTime& civil, std::int32_t offset_seconds) {
    const std::int64_t seconds = days_from_civil(civil.year, civil.month, civil.day) * seconds_per_day +
                                 civil.hour * 3600 + civil.minute * 60 + civil.second;
    const DateTime time{seconds - offset_seconds, 0, offset_seconds};
    // A field out of its range carries into the next one and so does not come back the same.
    return time.civil() == civil ? std::optional(time) : std::nullopt;
}

CivilTime DateTime::civil() const {
    const auto [days, second] = divide_down(saturating_add(unix_seconds, offset_seconds), seconds_per_day);
    const auto [era, day] = divide_down(days + days_before_epoch, days_per_era);
    const std::int64_t year_of_era = (day - day / 1460 + day / 36'524 - day / 146'096) / 365;
    const int day_of_year = static_cast<int>(day - (365 * year_of_era + year_of_era / 4 - year_of_era / 100));
    const int months_since_march = (5 * day_of_year + 2) / 153;
    return {
        .year = era * 400 + year_of_era + (months_since_march >= 10 ? 1 : 0),
        .month = (months_since_march + 2) % 12 + 1,
        .day = day_of_year - (153 * months_since_march + 2) / 5 + 1,
        .hour = static_cast<int>(second / 3600),
        .minute = static_cast<int>(second / 60 % 60),
        .second = static_cast<int>(second % 60),
    };
}

DateTime DateTime::operator+(std::chrono::nanoseconds span) const {
    const auto [seconds, rest] =
        divide_down(saturating_add<std::int64_t>(span.count(), nanoseconds), nanoseconds_per_second);
    return {saturating_add(unix_seconds, seconds), static_cast<std::uint32_t>(rest), offset_seconds};
}

std::chrono::duration<double> DateTime::operator-(const DateTime& earlier) const {
    const auto seconds = static_cast<double>(saturating_sub(unix_seconds, earlier.unix_seconds));
    return std::chrono::duration<double>(seconds + (1.0 * nanoseconds - earlier.nanoseconds) / 1e9);
}

std::strong_ordering DateTime::operator<=>(const DateTime& other) const {
    return std::tie(unix_seconds, nanoseconds) <=> std::tie(other.unix_seconds, other.nanoseconds);
}

std::optional<DateTime> parse_rfc3339(std::string_view text) {
    return parse_date_time(text, Syntax::Rfc3339);
}

std::string format_rfc3339(const DateTime& time) {
    const int minutes = std::abs(time.offset_seconds) / 60;
    return fmt::format("{}{}{}{:02}:{:02}", format_date_and_time(time), format_fraction(time.nanoseconds),
                       time.offset_seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

std::string format_date_and_time(const DateTime& time) {
    const auto [year, month, day, hour, minute, second] = time.civil();
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

std::optional<DateTime> parse_utc_timestamp(std::string_view text) {
    const std::optional<DateTime> time = parse_date_time(text, Syntax::Tolerant);
    if (!time)
        return std::nullopt;
    return DateTime{time->unix_seconds, time->nanoseconds / 1000 * 1000};
}

std::string format_utc_timestamp(std::int64_t unix_seconds, std::uint32_t micros) {
    const DateTime time{unix_seconds};
    const std::int64_t year = time.civil().year;
    if (year < 1 || year > 9999)
        return {};
    return format_date_and_time(time) + (micros == 0 ? "" : fmt::format(".{:06}", micros)) + "+00:00";
}

} // namespace quorvine
