#include "mp4/sample_damage.hpp"

#include <algorithm>

namespace quorvine::mp4 {

namespace {

/// The file system's page: a write that never reached the disk reads back as whole pages of zeros.
constexpr std::uint64_t page_size = 4096;
/// The fields of a visual sample entry before its boxes, and of a sound sample entry of each version.
constexpr std::uint64_t visual_entry_fields = 78;
constexpr std::uint64_t sound_entry_fields[] = {28, 44, 64};
/// Where the length size is in an "avcC" and in an "hvcC", in the two low bits.
constexpr std::uint64_t avc_length_size_at = 4;
constexpr std::uint64_t hevc_length_size_at = 21;

/// The descriptors of an "esds", and the codings of MPEG-4 sound that are AAC.
constexpr std::uint64_t es_descriptor = 3, decoder_config = 4, decoder_specific = 5;
constexpr std::uint64_t mpeg4_audio = 0x40, mpeg2_aac_first = 0x66, mpeg2_aac_last = 0x68;
constexpr std::uint64_t aac_object_types[] = {1, 2, 3, 4, 5, 17, 19, 20, 23, 29, 39};

std::optional<std::size_t> length_size_at(Reader& reader, const Box& configuration, std::uint64_t at) {
    if (configuration.payload_size() <= at)
        return std::nullopt;
    const auto byte = reader.number_at(configuration.payload_start + at, 1);
    return byte ? std::optional<std::size_t>((*byte & 3) + 1) : std::nullopt;
}

/// The payload of a descriptor of an "esds" that begins at `at`, when it has that tag and fits in `within`.
std::optional<Box> descriptor_at(Reader& reader, std::uint64_t at, const Box& within, std::uint64_t tag) {
    if (reader.number_at(at, 1) != tag)
        return std::nullopt;
    std::uint64_t length = 0;
    std::uint64_t position = at + 1;
    for (int byte = 0; byte < 4; ++byte) {
        const auto next = reader.number_at(position++, 1);
        if (!next)
            return std::nullopt;
        length = length << 7 | (*next & 0x7F);
        if ((*next & 0x80) == 0)
            break;
    }
    if (position > within.end || length > within.end - position)
        return std::nullopt;
    return Box{position, position + length, {}};
}

bool is_aac(Reader& reader, const BoxList& inside) {
    const auto description = inside.first("esds");
    // After the version and flags.
    const auto stream =
        description ? descriptor_at(reader, description->payload_start + 4, *description, es_descriptor)
                    : std::nullopt;
    const auto flags = stream ? reader.number_at(stream->payload_start + 2, 1) : std::nullopt;
    if (!flags)
        return false;
    std::uint64_t at = stream->payload_start + 3;
    if (*flags & 0x80)
        at += 2;
    if (*flags & 0x40)
        at += 1 + reader.number_at(at, 1).value_or(0);
    if (*flags & 0x20)
        at += 2;
    const auto config = descriptor_at(reader, at, *stream, decoder_config);
    const auto object_type = config ? reader.number_at(config->payload_start, 1) : std::nullopt;
    if (!object_type)
        return false;
    if (mpeg2_aac_first <= *object_type && *object_type <= mpeg2_aac_last)
        return true;
    // The audio object type is the first five bits of the configuration after the 13 bytes of the decoder's.
    const auto specific = *object_type == mpeg4_audio
                              ? descriptor_at(reader, config->payload_start + 13, *config, decoder_specific)
                              : std::nullopt;
    const auto first = specific && specific->payload_size() > 0 ? reader.number_at(specific->payload_start, 1)
                                                                : std::nullopt;
    return first && std::ranges::find(aac_object_types, *first >> 3) != std::end(aac_object_types);
}

SampleCoding read_sample_coding(Reader& reader, const Box& track) {
    const auto descriptions = reader.find(track, {"mdia", "minf", "stbl", "stsd"});
    // After the version, the flags and the number of entries.
    if (!descriptions || descriptions->payload_size() < 8)
        return {};
    const BoxList entries = reader.children({descriptions->payload_start + 8, descriptions->end});
    if (entries.boxes.empty())
        return {};
    const Box& entry = entries.boxes.front();
    const auto inside_after = [&](std::uint64_t fields) {
        return entry.payload_size() < fields ? BoxList{}
                                             : reader.children({entry.payload_start + fields, entry.end});
    };
    if (entry.is("avc1") || entry.is("avc2") || entry.is("avc3") || entry.is("avc4") || entry.is("hvc1") ||
        entry.is("hev1")) {
        const bool avc = entry.is("avc1") || entry.is("avc2") || entry.is("avc3") || entry.is("avc4");
        if (entry.payload_size() < visual_entry_fields)
            return {};
        const BoxList inside = inside_after(visual_entry_fields);
        const auto configuration = inside.first(avc ? "avcC" : "hvcC");
        // Without its configuration, a sample of H.264 or H.265 in a file has lengths of 4 bytes.
        return {true, true,
                configuration
                    ? length_size_at(reader, *configuration, avc ? avc_length_size_at : hevc_length_size_at)
                    : 4};
    }
    if (entry.is("av01"))
        return {true, false, std::nullopt};
    if (entry.is("mp4a") && entry.payload_size() > 9) {
        const auto version = reader.number_at(entry.payload_start + 8, 2);
        if (!version || *version >= std::size(sound_entry_fields))
            return {};
        const bool aac = is_aac(reader, inside_after(sound_entry_fields[*version]));
        return {aac, aac, std::nullopt};
    }
    return {};
}

bool holds_a_page_of_zeros(Reader& reader, std::uint64_t start, std::uint64_t end) {
    for (std::uint64_t page = (start + page_size - 1) / page_size * page_size;
         page < end && end - page >= page_size; page += page_size) {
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

std::map<std::uint32_t, SampleCoding> read_sample_codings(Reader& reader, const Box& movie) {
    std::map<std::uint32_t, SampleCoding> codings;
    for (const Box& track : reader.children(movie).all("trak"))
        if (const auto id = read_track_id(reader, track))
            codings.try_emplace(*id, read_sample_coding(reader, track));
    return codings;
}

bool holds_damage(Reader& reader, const FragmentJudge& judge, const Box& movie_fragment, std::uint64_t start,
                  const Box& media, const std::map<std::uint32_t, SampleCoding>& codings) {
    // Where the samples of tracks that hold no page of zeros lie; those of a run follow each other, so there
    // are about as many stretches as runs.
    struct Stretch {
        std::uint64_t start = 0;
        std::uint64_t end = 0;
    };
    std::vector<Stretch> stretches;
    bool units_fill_samples = true;
    bool ends_are_whole = true;
    judge.visit_samples(movie_fragment, start, media, [&](std::uint32_t track_id, const SampleData& sample) {
        const auto coding = codings.find(track_id);
        if (coding == codings.end())
            return;
        if (coding->second.nal_length_size && units_fill_samples)
            units_fill_samples = is_filled_by_nal_units(reader, sample, *coding->second.nal_length_size);
        // A lost page that holds the end of a sample fills no page of the sample where the sample ends
        // before the page does, as at a fragment's edge or at the file's end.
        if (coding->second.ends_in_no_zero && ends_are_whole)
            ends_are_whole = reader.number_at(sample.offset + sample.size - 1, 1).value_or(0) != 0;
        if (!coding->second.holds_no_page_of_zeros)
            return;
        if (!stretches.empty() && stretches.back().end == sample.offset)
            stretches.back().end += sample.size;
        else
            stretches.push_back({sample.offset, sample.offset + sample.size});
    });
    if (!units_fill_samples || !ends_are_whole)
        return true;
    std::ranges::sort(stretches, {}, &Stretch::start);
    // Stretches that touch are read as one, since a page may span the samples of two runs or tracks.
    for (auto stretch = stretches.begin(); stretch != stretches.end();) {
        Stretch joined = *stretch;
        for (++stretch; stretch != stretches.end() && stretch->start <= joined.end; ++stretch)
            joined.end = std::max(joined.end, stretch->end);
        if (holds_a_page_of_zeros(reader, joined.start, joined.end))
            return true;
    }
    return false;
}

} // namespace quorvine::mp4
