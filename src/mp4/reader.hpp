#pragma once

#include "platform/file.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

namespace quorvine::mp4 {

struct Box {
    std::uint64_t payload_start = 0;
    std::uint64_t end = 0;
    std::array<char, 4> kind{};

    bool is(std::string_view name) const { return name == std::string_view(kind.data(), kind.size()); }
    /// A hole of zeros reads as a box without a kind, which runs to the end of its parent, or, where it
    /// begins inside a header, as one whose kind has a zero in it, which no kind has.
    bool is_hole() const { return std::ranges::find(kind, '\0') != kind.end(); }
    std::uint64_t payload_size() const { return end - payload_start; }
};

/// The boxes of a range, up to the first that is damaged. What damage means is for the caller to say.
struct BoxList {
    enum class Ending { Complete, BadBox, ReadError };

    std::vector<Box> boxes;
    Ending ending = Ending::Complete;

    bool is_complete() const { return ending == Ending::Complete; }
    std::optional<Box> first(std::string_view kind) const;
    std::vector<Box> all(std::string_view kind) const;
};

/// Walks the boxes of an ISO base media file through one small buffer, never touching the media data.
class Reader {
public:
    static Result<Reader> open(const Path& path);
    /// Over a whole file that is in memory.
    explicit Reader(std::string bytes) : size_(bytes.size()), window_(std::move(bytes)) {}

    std::uint64_t size() const { return size_; }
    BoxList top_level() { return list(0, size_); }
    BoxList children(const Box& box) { return list(box.payload_start, box.end); }

    /// Descends to the first child of each kind in turn. Nothing when a list on the way is damaged.
    std::optional<Box> find(Box box, std::initializer_list<std::string_view> path);

    /// A big-endian number of up to 8 bytes.
    std::optional<std::uint64_t> number_at(std::uint64_t offset, std::size_t length);
    /// Up to `max_span` bytes as they are in the file, good until the next read.
    std::optional<std::string_view> bytes_at(std::uint64_t offset, std::size_t length);
    static constexpr std::size_t max_span = 8 * 1024;

    /// The first read that failed: what followed it looked cut short or damaged, though it may not be.
    const std::optional<Error>& read_failure() const { return read_failure_; }

private:
    Reader(platform::File file, std::uint64_t size) : file_(std::move(file)), size_(size) {}

    BoxList list(std::uint64_t start, std::uint64_t end);
    bool load(std::uint64_t offset, std::size_t length);

    std::optional<platform::File> file_;
    std::uint64_t size_ = 0;
    std::string window_;
    std::uint64_t window_start_ = 0;
    std::optional<Error> read_failure_;
};

/// Reads the fields of a full box in order, starting after its version and flags. A field that lies
/// beyond the box or cannot be read gives 0, and `ok` is false from then on.
class Fields {
public:
    Fields(Reader& reader, const Box& box);

    bool ok() const { return ok_; }
    bool is_wide() const { return header_ >> 24 == 1; }
    bool has_flag(std::uint32_t flag) const { return (header_ & flag) != 0; }
    std::uint64_t remaining() const { return end_ - position_; }

    std::uint32_t u32() { return static_cast<std::uint32_t>(next(4)); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::uint64_t u64() { return next(8); }
    /// A time or duration: 64 bits in version 1 of a box, else 32.
    std::uint64_t time() { return next(is_wide() ? 8 : 4); }
    std::int64_t signed_time() { return is_wide() ? static_cast<std::int64_t>(next(8)) : i32(); }
    void skip(std::uint64_t length);

private:
    std::uint64_t next(std::size_t length);

    Reader& reader_;
    std::uint64_t position_;
    std::uint64_t end_;
    bool ok_ = true;
    std::uint32_t header_ = 0;
};

} // namespace quorvine::mp4
