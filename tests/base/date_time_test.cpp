/*
 * Checks the strict RFC 3339 parser, its tolerant counterpart and the two formatters, mostly at
 * the edges of what they accept.
 */
#include "base/date_time.hpp"
#include "support/testing.hpp"

namespace quorvine {
namespace {

TEST(DateTime, Rfc3339RoundTripsInItsOwnOffset) {
    // The offset and the three, six or nine digits of the fraction must come back as written,
    // trailing zero included.
    for (const char* text : {"2025-03-14T21:05:09+09:00", "2024-02-29T00:00:00.120-03:30",
                             "1969-12-31T23:59:59.000001+00:00", "9999-12-31T23:59:59.000000001+00:00"})
        EXPECT_EQ(format_rfc3339(parse_rfc3339(text).value()), text);
    EXPECT_EQ(parse_rfc3339("2025-03-14T21:05:09+09:00")->unix_seconds, 1741953909);
    // Equality goes by the instant and not the offset: 21:05:09 at +09:00 is 12:05:09 UTC.
    EXPECT_EQ(parse_rfc3339("2025-03-14T21:05:09+09:00"), parse_rfc3339("2025-03-14t12:05:09z"));
}

TEST(DateTime, RefusesWhatNoCalendarOrClockShows) {
    for (const char* text : {"", "2023-02-29T00:00:00Z", "2025-13-01T00:00:00Z", "2025-01-00T00:00:00Z",
                             "2025-01-01T24:00:00Z", "2025-01-01T00:00", "2025-01-01T00:00:00.Z",
                             "2025-01-01T00:00:00+24:00", "2025-01-01T00:00:00+0900", "2025-01-01T"}) {
        EXPECT_FALSE(parse_rfc3339(text)) << text;
        EXPECT_FALSE(parse_utc_timestamp(text)) << text;
    }
}

TEST(DateTime, OnlyTheTolerantParserTakesLooseForms) {
    // In the last row 09:00 at +09:00 is second 0, and the seventh digit is dropped: .1234567
    // becomes 123,456,000 ns.
    const std::pair<const char*, DateTime> cases[] = {
        {"1970-01-02", {86400}},
        {"1970-01-01 00:00:01", {1}},
        {"1970-01-01T09:00:00,1234567+09:00", {0, 123'456'000}},
    };
    for (const auto& [text, time] : cases) {
        EXPECT_EQ(parse_utc_timestamp(text), time) << text;
        EXPECT_FALSE(parse_rfc3339(text)) << text;
    }
}

TEST(DateTime, UtcTimestampsCoverTheYearsOneTo9999) {
    // The fraction counts forward from the second: -1 s plus 500,000 µs is half a second before
    // 1970.
    EXPECT_EQ(format_utc_timestamp(-1, 500'000), "1969-12-31T23:59:59.500000+00:00");
    EXPECT_EQ(format_utc_timestamp(-62135596800), "0001-01-01T00:00:00+00:00");
    // The middle two lie one second outside the range on either side; the result is an empty text,
    // not an error.
    for (const std::int64_t seconds : {INT64_MIN, INT64_C(-62135596801), INT64_C(253402300800), INT64_MAX})
        EXPECT_EQ(format_utc_timestamp(seconds), "");
}

} // namespace
} // namespace quorvine
