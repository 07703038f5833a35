#include "mp4/video_length.hpp"

#include "base/numbers.hpp"
#include "mp4/fragments.hpp"
#include "mp4/tables.hpp"

namespace quorvine::mp4 {

namespace {

/// From an "stts": the number of samples and their durations added up.
std::optional<FragmentSpan> read_table_span(Reader& reader, const Box& time_to_sample) {
    Fields fields(reader, time_to_sample);
    FragmentSpan span;
    for (std::uint32_t left = fields.u32(); left > 0 && fields.ok(); --left) {
        const std::uint32_t count = fields.u32();
        const std::uint32_t delta = fields.u32();
        span.samples = saturating_add(span.samples, count);
        span.ticks = saturating_add(span.ticks, saturating_mul(std::int64_t{count}, delta));
    }
    return fields.ok() ? std::optional(span) : std::nullopt;
}

} // namespace

std::optional<VideoLength> read_video_length(const Path& path) {
    Result<Reader> reader = Reader::open(path);
    return reader ? read_video_length(*reader) : std::nullopt;
}

std::optional<VideoLength> read_video_length(Reader& reader) {
    // A file cut short ends in a box that is not whole; what comes before it still plays.
    const BoxList top_level = reader.top_level();
    const auto movie = top_level.first("moov");
    if (top_level.ending == BoxList::Ending::ReadError || !movie)
        return std::nullopt;
    const auto track = find_video_track(reader, *movie);
    const auto header = track ? reader.find(*track, {"mdia", "mdhd"}) : std::nullopt;
    const auto timing = header ? read_timing(reader, *header) : std::nullopt;
    const auto table = track ? reader.find(*track, {"mdia", "minf", "stbl", "stts"}) : std::nullopt;
    const auto id = track ? read_track_id(reader, *track) : std::nullopt;
    const auto track_defaults = read_track_defaults(reader, *movie);
    if (!timing || !id || !track_defaults)
        return std::nullopt;

    const std::optional<FragmentSpan> in_table = table ? read_table_span(reader, *table) : FragmentSpan{};
    if (!in_table)
        return std::nullopt;
    // A movie box that was not written empty holds the first samples, and the fragments after it the rest.
    const FragmentSpan in_fragments = present_samples(reader, top_level, *id, *track_defaults);
    // Players refuse a file whose fragments hold a sample of no bytes, and play none of its frames; and a
    // walk whose budget ran out knows nothing of the samples after it.
    if (in_fragments.holds_an_empty_sample || in_fragments.over_budget)
        return std::nullopt;
    return VideoLength{saturating_cast<std::int64_t>(saturating_add(in_table->samples, in_fragments.samples)),
                       static_cast<double>(saturating_add(in_table->ticks, in_fragments.ticks)) /
                           timing->timescale};
}

} // namespace quorvine::mp4
