#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

namespace quorvine::server {

/// The header is of a kind that we do not serve, such as several ranges.
struct WholeFile {
    bool operator==(const WholeFile&) const = default;
};

/// Both offsets lie inside the file.
struct ByteRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;

    bool operator==(const ByteRange&) const = default;
};

struct Unsatisfiable {
    bool operator==(const Unsatisfiable&) const = default;
};

using RangeChoice = std::variant<WholeFile, ByteRange, Unsatisfiable>;

RangeChoice parse_range(std::string_view header_value, std::uint64_t file_size);

} // namespace quorvine::server
