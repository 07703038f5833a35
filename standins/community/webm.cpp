/*
 * Recognises a VP8 WebM clip by its outer structure, and builds a minimal one that passes the same
 * check. `is_vp8_webm` reads the header element, lets `names_webm` search its body, then reads the
 * segment that follows. Both rest on `read_element`, which takes an id and a size from
 * `read_vint`; malformed or cut-off input comes back as an empty optional.
 */
#include "community/webm.hpp"

#include <cstdint>
#include <optional>

namespace quorvine::standin {
namespace {

constexpr std::uint32_t ebml_header_id = 0x1A45DFA3;
constexpr std::uint32_t doc_type_id = 0x4282;
constexpr std::uint32_t segment_id = 0x18538067;
/// A track's codec: its element id, a length of 5 and the name.
constexpr std::string_view vp8_codec{"\x86\x85V_VP8", 7};

struct Element {
    std::uint32_t id;
    /// Empty when the size is unknown, as that of a segment being recorded.
    std::optional<std::uint64_t> size;
    std::size_t body;
};

/// A variable-length number: its leading zero bits tell how many bytes follow the first.
std::optional<std::pair<std::uint64_t, std::size_t>> read_vint(std::string_view bytes, std::size_t at,
                                                               std::size_t most_bytes, bool keep_marker) {
    if (at >= bytes.size())
        return std::nullopt;
    const auto first = static_cast<std::uint8_t>(bytes[at]);
    std::size_t length = 1;
    while (length <= most_bytes && (first & (0x80 >> (length - 1))) == 0)
        ++length;
    // A first byte of 0 has no marker bit, so `length` runs past `most_bytes` and is refused here.
    if (length > most_bytes || at + length > bytes.size())
        return std::nullopt;
    // Ids keep the marker bit and sizes drop it: 0x42 0x82 reads as the id 0x4282, but 0x85 as the
    // size 5.
    std::uint64_t value = keep_marker ? first : first & (0xFF >> length);
    for (std::size_t i = 1; i < length; ++i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return std::pair(value, at + length);
}

std::optional<Element> read_element(std::string_view bytes, std::size_t at) {
    const auto id = read_vint(bytes, at, 4, true);
    if (!id)
        return std::nullopt;
    const auto size = read_vint(bytes, id->second, 8, false);
    if (!size)
        return std::nullopt;
    const std::size_t length = size->second - id->second;
    // Value bits that are all ones mean an unknown size: 0xFF holds 127, which is 2^7 - 1.
    const bool unknown = size->first == (std::uint64_t{1} << (7 * length)) - 1;
    // `read_vint` ends within the bytes, so the subtraction cannot wrap. Past this check a known
    // size fits, and callers cut the body out unchecked.
    if (!unknown && size->first > bytes.size() - size->second)
        return std::nullopt;
    return Element{static_cast<std::uint32_t>(id->first), unknown ? std::nullopt : std::optional(size->first),
                   size->second};
}

bool names_webm(std::string_view header) {
    for (std::size_t at = 0; at < header.size();) {
        const std::optional<Element> element = read_element(header, at);
        if (!element || !element->size)
            return false;
        if (element->id == doc_type_id)
            return header.substr(element->body, *element->size) == "webm";
        at = element->body + *element->size;
    }
    return false;
}

// The size takes one byte, so `body` must stay below 127 bytes: 127 would give 0xFF, the unknown
// size.
void append_element(std::string& bytes, std::string_view id, std::string_view body) {
    bytes += id;
    bytes += static_cast<char>(0x80 | body.size());
    bytes += body;
}

} // namespace

bool is_vp8_webm(std::string_view bytes) {
    const std::optional<Element> header = read_element(bytes, 0);
    if (!header || header->id != ebml_header_id || !header->size ||
        !names_webm(bytes.substr(header->body, *header->size)))
        return false;
    const std::optional<Element> segment = read_element(bytes, header->body + *header->size);
    // The codec is matched as raw bytes after the segment's size, so an unknown size does not
    // matter.
    return segment && segment->id == segment_id &&
           bytes.substr(segment->body).find(vp8_codec) != std::string::npos;
}

std::string smallest_vp8_webm() {
    std::string header;
    append_element(header, "\x42\x82", "webm");
    std::string bytes;
    append_element(bytes, "\x1A\x45\xDF\xA3", header);
    std::string track;
    append_element(track, "\xAE", vp8_codec);
    std::string tracks;
    append_element(tracks, "\x16\x54\xAE\x6B", track);
    bytes += std::string_view("\x18\x53\x80\x67\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 12);
    return bytes + tracks;
}

} // namespace quorvine::standin
