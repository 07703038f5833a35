/*
 * Reads the tables of a movie box that tell what its tracks are, how their time is counted and
 * where their samples start. The fields of a box are read in their stored order, and `ok()` is
 * tested before a result is returned, so values from a box that is too short are discarded. Loops
 * over announced entries test it as well, and stop at the first read that fails.
 */
#include "mp4/tables.hpp"

#include "base/numbers.hpp"

namespace quorvine::mp4 {

namespace {

constexpr std::uint32_t video_handler = 0x76696465; // "vide"
constexpr std::uint32_t sound_handler = 0x736F756E; // "soun"
constexpr std::int64_t empty_edit = -1;

} // namespace

std::optional<TrackKind> read_track_kind(Reader& reader, const Box& handler) {
    Fields fields(reader, handler);
    fields.skip(4);
    const std::uint32_t type = fields.u32();
    if (!fields.ok())
        return std::nullopt;
    if (type == video_handler)
        return TrackKind::Video;
    return type == sound_handler ? TrackKind::Sound : TrackKind::Other;
}

std::optional<Box> find_video_track(Reader& reader, const Box& movie) {
    for (const Box& track : reader.children(movie).all("trak")) {
        // A damaged track may itself be the first video track, so the search ends rather than pass
        // on to a later one.
        if (!reader.children(track).is_complete())
            return std::nullopt;
        const auto handler = reader.find(track, {"mdia", "hdlr"});
        const auto kind = handler ? read_track_kind(reader, *handler) : TrackKind::Other;
        if (!kind)
            return std::nullopt;
        if (kind == TrackKind::Video)
            return track;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> read_track_id(Reader& reader, const Box& track) {
    const auto header = reader.find(track, {"tkhd"});
    if (!header)
        return std::nullopt;
    Fields fields(reader, *header);
    // Skips the creation and modification times, of 8 bytes each in a wide header and 4 otherwise.
    fields.skip(fields.is_wide() ? 16 : 8);
    const std::uint32_t id = fields.u32();
    return fields.ok() ? std::optional(id) : std::nullopt;
}

std::optional<TrackDefaults> read_track_defaults(Reader& reader, const Box& movie) {
    TrackDefaults tracks;
    const auto extends = reader.find(movie, {"mvex"});
    const BoxList inside = extends ? reader.children(*extends) : BoxList{};
    // An incomplete "mvex" counts as no defaults, while a "trex" that is too short makes the whole
    // result nothing.
    if (!inside.is_complete())
        return tracks;
    for (const Box& defaults : inside.all("trex")) {
        Fields fields(reader, defaults);
        const std::uint32_t track_id = fields.u32();
        fields.skip(4);
        SampleDefaults& track = tracks[track_id];
        track.duration = fields.u32();
        track.size = fields.u32();
        if (!fields.ok())
            return std::nullopt;
    }
    return tracks;
}

std::optional<Timing> read_timing(Reader& reader, const Box& header) {
    Fields fields(reader, header);
    fields.skip(fields.is_wide() ? 16 : 8);
    // Braced initializers run from left to right, which keeps these two reads in the order of the
    // fields.
    const Timing timing{.timescale = fields.u32(), .duration = fields.time()};
    return fields.ok() && timing.timescale != 0 ? std::optional(timing) : std::nullopt;
}

std::optional<EditStart> read_edit_start(Reader& reader, const Box& edit_list) {
    Fields fields(reader, edit_list);
    std::uint64_t left = fields.u32();
    // An entry is a duration, a media time and a 4-byte rate: 20 bytes when wide, else 12. This
    // must be measured before the loop consumes entries.
    EditStart start{.list_is_whole = fields.remaining() >= left * (fields.is_wide() ? 20 : 12)};
    // Stops after the first real edit: (500, -1) and then (9000, 3000) give an empty duration of
    // 500 and a media time of 3000. A list cut short after that still gives its start.
    for (; left > 0 && fields.ok() && !start.media_time; --left) {
        const std::uint64_t duration = fields.time();
        const std::int64_t media_time = fields.signed_time();
        fields.skip(4);
        if (media_time == empty_edit)
            start.empty_duration = saturating_add(start.empty_duration, duration);
        else
            start.media_time = media_time;
    }
    return fields.ok() ? std::optional(start) : std::nullopt;
}

std::optional<std::vector<std::int64_t>> read_decode_ticks(Reader& reader, const Box& time_to_sample) {
    Fields fields(reader, time_to_sample);
    std::vector<std::int64_t> ticks;
    std::int64_t now = 0;
    const std::uint64_t budget = sample_budget(reader);
    for (std::uint32_t left = fields.u32(); left > 0 && fields.ok(); --left) {
        const std::uint32_t count = fields.u32();
        const std::uint32_t delta = fields.u32();
        // Tested before the run is expanded, so a huge count allocates nothing. The subtraction
        // cannot wrap, since the ticks never outgrow the budget.
        if (count > budget - ticks.size())
            return std::nullopt;
        // The runs (3, 10) and (2, 20) give 0, 10, 20, 30, 50. At most 2^24 samples of under 2^32
        // ticks each keep `now` far from overflow.
        for (std::uint32_t sample = 0; sample < count; ++sample, now += delta)
            ticks.push_back(now);
    }
    return fields.ok() ? std::optional(std::move(ticks)) : std::nullopt;
}

} // namespace quorvine::mp4
