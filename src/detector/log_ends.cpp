/*
 * Judges from at most 4096 bytes at the start or end of a log when it was begun and whether it has
 * been closed.
 */
#include "detector/log_ends.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "detector/line_splitter.hpp"
#include "detector/log_line.hpp"
#include "platform/clock.hpp"

namespace quorvine::detector {
namespace {

constexpr std::uint64_t examined_bytes = 4096;

Result<std::string> read_from(const platform::File& log, std::uint64_t offset) {
    std::string bytes(examined_bytes, '\0');
    bytes.resize(TRY(log.read_at(offset, bytes)));
    return bytes;
}

/// A line without the stamp and frame counter in brackets before it.
std::string_view message_of(std::string_view line) {
    line = without_byte_order_mark(line);
    // A round drops one bracketed part and the blanks after it; a bracket that is never closed
    // stays and ends the loop.
    while (line.starts_with('[') && contains(line, "]"))
        line = trim(line.substr(line.find(']') + 1));
    return line;
}

std::optional<DateTime> header_time(std::string_view line) {
    constexpr std::string_view pattern = "Log file open, 99/99/99 99:99:99";
    // The carriage return has to go before the lengths are compared. For an empty line npos + 1 is
    // 0, which gives an empty view.
    const std::string_view header = message_of(line.substr(0, line.find_last_not_of('\r') + 1));
    if (header.size() != pattern.size() || !starts_like(header, pattern))
        return std::nullopt;
    const auto at = [&](std::size_t position) { return *parse_integer<int>(header.substr(position, 2)); };
    // The header has the month first: "Log file open, 05/01/24 18:20:03" gives 1 May 2024,
    // 18:20:03.
    return platform::from_local({2000 + at(21), at(15), at(18), at(24), at(27), at(30)});
}

} // namespace

std::optional<DateTime> log_started_at(const platform::File& log) {
    const std::string head = read_from(log, 0).value_or("");
    for (const std::string_view line : split_lines(without_byte_order_mark(head))) {
        const std::optional<DateTime> stamp = parse_rfc3339(parse_log_timestamp(line).value_or(""));
        if (stamp && stamp->unix_seconds >= 0)
            return stamp;
    }
    // Without a newline the header may be written only in part, so it is not used.
    const std::optional<TextPair> first_line = split_first(head, "\n");
    return first_line ? header_time(first_line->first) : std::nullopt;
}

Result<bool> is_log_closed(const platform::File& log, std::uint64_t size) {
    const std::string tail = TRY(read_from(log, saturating_sub(size, examined_bytes)));
    const std::string_view text = trim(tail);
    // The trim has removed the final line end, so the last newline left stands before the last
    // line.
    return message_of(text.substr(text.rfind('\n') + 1)).starts_with("Log file closed,");
}

} // namespace quorvine::detector
