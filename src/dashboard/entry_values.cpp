/*
 * Computes the rounded figures, shot counts and dates of match entries, giving an empty result
 * where there is nothing to divide by or to parse.
 */
#include "dashboard/entry_values.hpp"

#include "base/date_time.hpp"
#include "base/numbers.hpp"

namespace quorvine::dashboard {

std::optional<std::int64_t> per_round(std::optional<double> total, double rounds) {
    return total && rounds > 0 ? std::optional(round_half_even(*total / rounds)) : std::nullopt;
}

std::optional<std::int64_t> percent(double part, double whole) {
    return whole > 0 ? std::optional(round_half_even(part * 100 / whole)) : std::nullopt;
}

std::optional<std::int64_t> headshot_percent(const Shots& shots) {
    const auto [head, body, leg] = shots;
    // The sum is made in double, so three large 32-bit counts cannot wrap around. 10 head, 25 body
    // and 5 leg give 25.
    return percent(head, static_cast<double>(head) + body + leg);
}

json::Value shots_object(const Shots& shots) {
    const auto [head, body, leg] = shots;
    return json::Object{{"head", head}, {"body", body}, {"leg", leg}};
}

std::string normalize_date(std::string_view text) {
    const auto time = parse_utc_timestamp(text);
    // The formatter is given microseconds, so finer digits are dropped.
    return time ? format_utc_timestamp(time->unix_seconds, time->nanoseconds / 1000) : std::string();
}

} // namespace quorvine::dashboard
