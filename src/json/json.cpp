/*
 * Turns the byte position of a failed read into a line and column for the message.
 */
#include "json/json.hpp"

#include <algorithm>

namespace quorvine::json {

Error describe(const ReadFailure& failure, std::string_view input) {
    const std::string_view read = input.substr(0, failure.position);
    const auto line = std::ranges::count(read, '\n') + 1;
    // For "a\nbc" failing at position 3, line is 2 and column 3 - (1 + 1) = 1, counted in bytes.
    // Without a newline, npos + 1 wraps to 0.
    const std::size_t column = read.size() - (read.rfind('\n') + 1);
    return {fmt::format("{} at line {} column {}", failure.reason, line, column), ErrorKind::InvalidData};
}

} // namespace quorvine::json
