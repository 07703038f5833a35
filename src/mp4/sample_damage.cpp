#include "mp4/sample_damage.hpp"

#include <algorithm>

namespace quorvine::mp4 {

namespace {

/// The file system's page: a write that never reached the disk reads back as whole pages of zeros.
constexpr std::uint64_t page_size = 4096;
/// The fields of a visual sample entry before its boxes.
constexpr std::uint64_t visual_entry_fields = 78;
/// Where the length size is in an "avcC" and in an "hvcC", in the two low bits.
constexpr std::uint64_t avc_length_size_at = 4;
constexpr std::uint64_t hevc_length_size_at = 21;

std::optional<std::size_t> length_size_at(Reader& reader, const Box& configuration, std::uint64_t at) {
    if (configuration.payload_size() <= at)
        return std::nullopt;
    const auto byte = reader.number_at(configuration.payload_start + at, 1);
    return byte ? std::optional<std::size_t>((*byte & 3) + 1) : std::nullopt;
}

bool holds_a_page_of_zeros(Reader& reader, const Box& media) {
    const std::uint64_t first = (media.payload_start + page_size - 1) / page_size * page_size;
    for (std::uint64_t page = first; page < media.end && media.end - page >= page_size; page += page_size) {
        const auto bytes = reader.bytes_at(page, page_size);
        if (!bytes || bytes->find_first_not_of('\0') == std::string_view::npos)
            return true;
    }
    return false;
}

bool is_filled_by_nal_units(Reader& reader, const SampleData& sample, std::size_t length_size) {
    const std::uint64_t end = sample.offset + sample.size;
    for (std::uint64_t position = sample.offset; position < end;) {
        if (end - position < length_size)
            return false;
        const auto length = reader.number_at(position, length_size);
        position += length_size;
        if (!length || *length == 0 || *length > end - position)
            return false;
        position += *length;
    }
    return true;
}

} // namespace

std::optional<std::size_t> read_nal_length_size(Reader& reader, const Box& track) {
    const auto descriptions = reader.find(track, {"mdia", "minf", "stbl", "stsd"});
    // After the version, the flags and the number of entries.
    if (!descriptions || descriptions->payload_size() < 8)
        return std::nullopt;
    const BoxList entries = reader.children({descriptions->payload_start + 8, descriptions->end});
    if (entries.boxes.empty() || entries.boxes.front().payload_size() < visual_entry_fields)
        return std::nullopt;
    const Box& entry = entries.boxes.front();
    const BoxList inside = reader.children({entry.payload_start + visual_entry_fields, entry.end});
    if (entry.is("avc1") || entry.is("avc2") || entry.is("avc3") || entry.is("avc4")) {
        // Without its configuration, a sample of H.264 in a file has lengths of 4 bytes.
        const auto configuration = inside.first("avcC");
        return configuration ? length_size_at(reader, *configuration, avc_length_size_at) : 4;
    }
    if (entry.is("hvc1") || entry.is("hev1")) {
        const auto configuration = inside.first("hvcC");
        return configuration ? length_size_at(reader, *configuration, hevc_length_size_at) : 4;
    }
    return std::nullopt;
}

bool holds_damage(Reader& reader, const Box& media, const std::vector<SampleData>& video_samples,
                  std::optional<std::size_t> nal_length_size) {
    if (holds_a_page_of_zeros(reader, media))
        return true;
    return nal_length_size && !std::ranges::all_of(video_samples, [&](const SampleData& sample) {
               return is_filled_by_nal_units(reader, sample, *nal_length_size);
           });
}

} // namespace quorvine::mp4
