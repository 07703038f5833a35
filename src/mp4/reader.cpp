/*
 * Turns byte ranges of a file into boxes, numbers and fields, with each access going through
 * `load`, which keeps one window of the file in memory. Listing boxes reads only their headers, so
 * large payloads are stepped over. `Fields` builds on the same reader and keeps its own position,
 * so several can be in use at once although they share the window.
 */
#include "mp4/reader.hpp"

#include <algorithm>

namespace quorvine::mp4 {

namespace {

constexpr std::uint64_t short_header = 8;
constexpr std::uint64_t long_header = 16;
constexpr std::uint64_t size_runs_to_end = 0;
constexpr std::uint64_t size_follows = 1;

std::array<char, 4> kind_of(std::uint64_t header) {
    return {static_cast<char>(header >> 24), static_cast<char>(header >> 16), static_cast<char>(header >> 8),
            static_cast<char>(header)};
}

} // namespace

std::optional<Box> BoxList::first(std::string_view kind) const {
    const auto found = std::ranges::find_if(boxes, [&](const Box& box) { return box.is(kind); });
    return found == boxes.end() ? std::nullopt : std::optional(*found);
}

std::vector<Box> BoxList::all(std::string_view kind) const {
    std::vector<Box> found;
    std::ranges::copy_if(boxes, std::back_inserter(found), [&](const Box& box) { return box.is(kind); });
    return found;
}

Result<Reader> Reader::open(const Path& path) {
    platform::File file = TRY(platform::File::open(path));
    // The size is taken once, and every later bounds check uses it, even if the file grows
    // meanwhile.
    const std::uint64_t size = TRY(file.info()).size;
    return Reader(std::move(file), size);
}

std::optional<Box> Reader::find(Box box, std::initializer_list<std::string_view> path) {
    for (const std::string_view kind : path) {
        const BoxList inside = children(box);
        const auto child = inside.first(kind);
        // A child found before the damage does not count either: the whole list must be complete.
        if (!inside.is_complete() || !child)
            return std::nullopt;
        box = *child;
    }
    return box;
}

std::optional<std::uint64_t> Reader::number_at(std::uint64_t offset, std::size_t length) {
    if (!load(offset, length))
        return std::nullopt;
    std::uint64_t number = 0;
    // Without the cast, a byte from 0x80 up could be sign-extended and overwrite the higher bits.
    // The bytes 0, 0, 1, 2 give 258.
    for (const char byte : std::string_view(window_).substr(offset - window_start_, length))
        number = number << 8 | static_cast<unsigned char>(byte);
    return number;
}

std::optional<std::string_view> Reader::bytes_at(std::uint64_t offset, std::size_t length) {
    if (length > max_span || !load(offset, length))
        return std::nullopt;
    return std::string_view(window_).substr(offset - window_start_, length);
}

BoxList Reader::list(std::uint64_t start, std::uint64_t end) {
    using enum BoxList::Ending;
    std::vector<Box> boxes;
    // Fewer than 8 bytes left at the end cannot hold a header; they are ignored and the list still
    // counts as complete.
    while (end - start >= short_header) {
        const auto header = number_at(start, short_header);
        if (!header)
            return {std::move(boxes), ReadError};
        std::optional<std::uint64_t> size = *header >> 32;
        const std::uint64_t header_size = size == size_follows ? long_header : short_header;
        if (header_size > end - start)
            return {std::move(boxes), BadBox};
        if (size == size_follows)
            size = number_at(start + short_header, 8);
        else if (size == size_runs_to_end)
            size = end - start;
        if (!size)
            return {std::move(boxes), ReadError};
        // Keeps each box inside its parent and its payload from ending before it starts, which the
        // unsigned subtractions elsewhere rely on. It also makes each step at least 8 bytes, so
        // the loop ends. A size of 16 at offset 100 gives a payload from 108 to 116, and the next
        // box starts at 116.
        if (*size < header_size || *size > end - start)
            return {std::move(boxes), BadBox};
        boxes.push_back({start + header_size, start + *size, kind_of(*header)});
        start += *size;
    }
    return {std::move(boxes), Complete};
}

bool Reader::load(std::uint64_t offset, std::size_t length) {
    // Comparing with what is left after `offset` avoids a sum that could wrap around.
    if (offset > size_ || length > size_ - offset)
        return false;
    // For a file in memory the window is the whole file, so each request within bounds ends here
    // and `file_`, which is empty then, is not touched.
    if (offset >= window_start_ && offset + length <= window_start_ + window_.size())
        return true;
    window_.resize(max_span);
    const Result<std::size_t> read = file_->read_at(offset, window_);
    if (!read && !read_failure_)
        read_failure_ = read.error();
    // After a short or failed read the window shrinks to what arrived, so leftover bytes are not
    // taken for file content.
    window_.resize(read.value_or(0));
    window_start_ = offset;
    return length <= window_.size();
}

Fields::Fields(Reader& reader, const Box& box)
    : reader_(reader), position_(box.payload_start), end_(box.end) {
    // A box too short for its version and flags leaves `ok` false from the start, with no flag
    // set.
    header_ = u32();
}

void Fields::skip(std::uint64_t length) {
    ok_ = ok_ && length <= remaining();
    if (ok_)
        position_ += length;
}

std::uint64_t Fields::next(std::size_t length) {
    // Moving first checks the bounds, so the number lies just before the new position. After a
    // failure the position stays put and `ok_` cannot become true again.
    skip(length);
    const auto number = ok_ ? reader_.number_at(position_ - length, length) : std::nullopt;
    ok_ = number.has_value();
    return number.value_or(0);
}

} // namespace quorvine::mp4
