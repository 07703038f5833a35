#include "mp4/fragments.hpp"

#include "base/numbers.hpp"
#include "mp4/tables.hpp"

#include <algorithm>

namespace quorvine::mp4 {

namespace {

namespace header_has {
constexpr std::uint32_t base_data_offset = 0x1, description_index = 0x2, default_duration = 0x8;
}

namespace run_has {
constexpr std::uint32_t data_offset = 0x1, first_sample_flags = 0x4, durations = 0x100, sizes = 0x200,
                        sample_flags = 0x400, composition_offsets = 0x800;
}

void skip_if(Fields& fields, std::uint32_t flag, std::uint64_t length) {
    if (fields.has_flag(flag))
        fields.skip(length);
}

struct TrackWalk {
    Reader& reader;
    std::uint32_t track_id;
    std::uint32_t track_duration;
    std::int64_t decode_time = 0;
    std::vector<std::int64_t> ticks;

    bool read_track_fragment(const Box& fragment) {
        const BoxList inside = reader.children(fragment);
        const auto header_box = inside.first("tfhd");
        if (!inside.is_complete() || !header_box)
            return false;
        Fields header(reader, *header_box);
        if (header.u32() != track_id)
            return header.ok();
        skip_if(header, header_has::base_data_offset, 8);
        skip_if(header, header_has::description_index, 4);
        const auto duration = header.has_flag(header_has::default_duration) ? header.u32() : track_duration;
        if (const auto start = inside.first("tfdt"); !header.ok() || (start && !read_start(*start)))
            return false;
        return std::ranges::all_of(inside.all("trun"),
                                   [&](const Box& run) { return read_run(run, duration); });
    }

    bool read_start(const Box& start) {
        Fields fields(reader, start);
        decode_time = saturating_cast<std::int64_t>(fields.time());
        return fields.ok();
    }

    bool read_run(const Box& run, std::uint32_t default_duration) {
        Fields fields(reader, run);
        const std::uint32_t count = fields.u32();
        if (count > max_samples - ticks.size())
            return false;
        skip_if(fields, run_has::data_offset, 4);
        skip_if(fields, run_has::first_sample_flags, 4);
        for (std::uint32_t sample = 0; sample < count && fields.ok(); ++sample) {
            const auto duration = fields.has_flag(run_has::durations) ? fields.u32() : default_duration;
            skip_if(fields, run_has::sizes, 4);
            skip_if(fields, run_has::sample_flags, 4);
            const std::int32_t offset = fields.has_flag(run_has::composition_offsets) ? fields.i32() : 0;
            ticks.push_back(saturating_add(decode_time, offset));
            decode_time = saturating_add(decode_time, duration);
        }
        return fields.ok();
    }
};

} // namespace

std::optional<std::vector<std::int64_t>> fragment_ticks(Reader& reader, const BoxList& top_level,
                                                        std::uint32_t track_id,
                                                        std::uint32_t default_duration) {
    TrackWalk walk{reader, track_id, default_duration};
    for (const Box& movie_fragment : top_level.all("moof")) {
        const BoxList inside = reader.children(movie_fragment);
        if (!inside.is_complete())
            return std::nullopt;
        for (const Box& fragment : inside.all("traf"))
            if (!walk.read_track_fragment(fragment))
                return std::nullopt;
    }
    return std::move(walk.ticks);
}

} // namespace quorvine::mp4
