#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// For writing small MP4 structures by hand.
namespace quorvine::test {

/// Big-endian 32-bit fields.
inline std::string words(std::initializer_list<std::int64_t> values) {
    std::string bytes;
    for (const std::int64_t value : values)
        for (const int shift : {24, 16, 8, 0})
            bytes += static_cast<char>(value >> shift);
    return bytes;
}

inline std::string box(std::string_view kind, std::string_view payload = {}) {
    return words({std::ssize(payload) + 8}).append(kind).append(payload);
}

/// An "mvhd" or "mdhd".
inline std::string timing_box(std::string_view kind, std::int64_t timescale, std::int64_t duration = 0) {
    return box(kind, words({0, 0, 0, timescale, duration}));
}

/// A "trak" with the id 1. `tables` are the children of its "stbl"; `edits` is the payload of its "elst".
inline std::string track_box(std::string_view handler, const std::string& media_header,
                             std::string_view tables = {}, std::string_view edits = {}) {
    const std::string media =
        media_header + box("hdlr", words({0, 0}).append(handler)) + box("minf", box("stbl", tables));
    return box("trak", box("tkhd", words({0, 0, 0, 1})) +
                           (edits.empty() ? "" : box("edts", box("elst", edits))) + box("mdia", media));
}

} // namespace quorvine::test
