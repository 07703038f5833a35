#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace quorvine {

/// The whole text as an integer in range: digits after an optional sign ("-" only for signed types).
template <std::integral T>
std::optional<T> parse_integer(std::string_view text, int base = 10) {
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

/// The whole text as a number, whatever the locale.
std::optional<double> parse_double(std::string_view text);

/// Truncates; NaN gives 0 and a value out of range the nearest end.
template <std::integral To, std::floating_point From>
constexpr To saturating_cast(From value) {
    using Limits = std::numeric_limits<To>;
    if (__builtin_isnan(value))
        return 0;
    if (value <= static_cast<From>(Limits::min()))
        return Limits::min();
    return value >= static_cast<From>(Limits::max()) ? Limits::max() : static_cast<To>(value);
}

template <std::integral To, std::integral From>
constexpr To saturating_cast(From value) {
    using Limits = std::numeric_limits<To>;
    if (std::in_range<To>(value))
        return static_cast<To>(value);
    return std::cmp_less(value, 0) ? Limits::min() : Limits::max();
}

template <std::integral T>
constexpr T saturating_add(T a, std::type_identity_t<T> b) {
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return std::cmp_less(b, 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

template <std::integral T>
constexpr T saturating_sub(T a, std::type_identity_t<T> b) {
    T difference{};
    if (!__builtin_sub_overflow(a, b, &difference))
        return difference;
    return std::cmp_less(b, 0) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::integral T>
constexpr T saturating_mul(T a, std::type_identity_t<T> b) {
    T product{};
    if (!__builtin_mul_overflow(a, b, &product))
        return product;
    const bool negative = std::cmp_less(a, 0) != std::cmp_less(b, 0);
    return negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

/// The nearest integer, halves going to the even one.
inline std::int64_t round_half_even(double value) {
    return saturating_cast<std::int64_t>(std::nearbyint(value));
}

/// Rounds the exact binary value to decimal places, as printing it would; ties go to the even digit.
double round_to_decimals(double value, unsigned decimals);

} // namespace quorvine
