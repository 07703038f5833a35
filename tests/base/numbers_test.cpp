/*
 * Checks the number helpers at their limits, where plain casts and arithmetic would overflow or
 * round differently.
 */
#include "base/numbers.hpp"
#include "support/testing.hpp"

namespace quorvine {
namespace {

TEST(Numbers, ParsesOnlyWholeTextsInRange) {
    // The largest 32-bit value passes with a plus sign; one more is refused, not wrapped.
    EXPECT_EQ(parse_integer<std::uint32_t>("+4294967295"), 4294967295u);
    for (const char* text : {"", "+", "-1", "4294967296", " 1", "1 ", "1.0"})
        EXPECT_FALSE(parse_integer<std::uint32_t>(text)) << text;
    EXPECT_FALSE(parse_integer<int>("+-1"));
}

TEST(Numbers, SaturatesInsteadOfOverflowing) {
    EXPECT_EQ(saturating_cast<std::int64_t>(1e300), INT64_MAX);
    EXPECT_EQ(saturating_cast<std::uint32_t>(-3.5), 0u);
    // NaN has no nearest integer and becomes 0.
    EXPECT_EQ(saturating_cast<int>(std::nan("")), 0);
    EXPECT_EQ(saturating_cast<std::uint8_t>(-1), 0);
    EXPECT_EQ(saturating_add<std::int64_t>(INT64_MIN, -1), INT64_MIN);
    EXPECT_EQ(saturating_sub(1u, 2u), 0u);
    EXPECT_EQ(saturating_mul<std::int64_t>(INT64_MAX, -2), INT64_MIN);
}

TEST(Numbers, RoundsTheExactValueWithTiesToEven) {
    // 0.125 is an exact tie in binary and goes to the even digit 2; 0.375 goes up to 8.
    EXPECT_EQ(round_to_decimals(0.125, 2), 0.12);
    EXPECT_EQ(round_to_decimals(0.375, 2), 0.38);
    EXPECT_EQ(round_to_decimals(2.675, 2), 2.67); // just below the tie in binary
    // Scaling by 1,000 would give infinity, so large values must come back unchanged.
    EXPECT_EQ(round_to_decimals(1e308, 3), 1e308);
    EXPECT_EQ(round_to_decimals(0.1, 60000), 0.1);
    EXPECT_EQ(round_half_even(2.5), 2);
    EXPECT_EQ(round_half_even(-3.5), -4);
}

} // namespace
} // namespace quorvine
