#include "base/numbers.hpp"

#include <array>

namespace quorvine {

std::optional<double> parse_double(std::string_view text) {
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

double round_to_decimals(double value, unsigned decimals) {
    // Room for every digit that a double has; with more places than fit there is nothing to round.
    std::array<char, 1400> text;
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value,
                                            std::chars_format::fixed, saturating_cast<int>(decimals));
    if (error == std::errc{})
        std::from_chars(text.data(), end, value);
    return value;
}

} // namespace quorvine
