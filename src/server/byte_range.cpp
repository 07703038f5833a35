/*
 * Turns a Range header into one byte range, a request for the whole file, or a refusal.
 */
#include "server/byte_range.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"

#include <algorithm>

namespace quorvine::server {

RangeChoice parse_range(std::string_view header_value, std::uint64_t file_size) {
    const auto ends = split_first(strip_prefix(trim(header_value), "bytes=").value_or(""), "-");
    if (!ends)
        return WholeFile{};
    const auto [from, to] = *ends;
    // "0-1,5-9" splits at its first dash into "0" and "1,5-9"; the comma fails the test.
    if (!is_all_digits(std::string(from).append(to)))
        return WholeFile{};
    if (file_size == 0)
        return Unsatisfiable{};

    const std::uint64_t last_byte = file_size - 1;
    if (from.empty()) {
        const std::uint64_t suffix = parse_integer<std::uint64_t>(to).value_or(0);
        if (suffix == 0)
            return Unsatisfiable{};
        // For 1000 bytes, "-200" gives 800 to 999, and "-1500" the whole file from 0.
        return ByteRange{saturating_sub(file_size, suffix), last_byte};
    }
    const auto first = parse_integer<std::uint64_t>(from);
    const auto last = to.empty() ? last_byte : parse_integer<std::uint64_t>(to);
    // For 1000 bytes, "1000-" starts past byte 999 and "500-200" runs backwards, so both are
    // unsatisfiable.
    if (!first || !last || *first > std::min(*last, last_byte))
        return Unsatisfiable{};
    return ByteRange{*first, std::min(*last, last_byte)};
}

} // namespace quorvine::server
