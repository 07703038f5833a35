/*
 * Matches a text against a fixed pattern, one character at a time.
 */
#include "game/ids.hpp"

#include "base/text.hpp"

#include <algorithm>

namespace quorvine::game {

bool is_canonical_uuid(std::string_view text) {
    constexpr std::string_view pattern = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
    // Ranges of different lengths are unequal, so 35 or 37 characters fail.
    return std::ranges::equal(text, pattern, [](char c, char wanted) {
        // Lowercasing leaves '7' and 'a' alone but changes 'A', which therefore fails.
        return wanted == '-' ? c == '-' : is_hex_digit(c) && c == ascii_lower(c);
    });
}

} // namespace quorvine::game
