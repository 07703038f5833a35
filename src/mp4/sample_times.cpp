/*
 * Works out when the frames of the first video track are shown, in seconds on the movie's time
 * line. Decode times and composition offsets come from the sample table, or the ticks from the
 * fragments where that table yields none; the edit list then shifts them. The result is sorted and
 * freed of duplicates, which the binary search in `snap` relies on.
 */
#include "mp4/sample_times.hpp"

#include "mp4/fragments.hpp"
#include "mp4/tables.hpp"

#include <algorithm>
#include <cmath>

namespace quorvine::mp4 {

namespace {

using Ticks = std::vector<std::int64_t>;

constexpr double snap_distance_sec = 0.004;

std::optional<Timing> timing_at(Reader& reader, const Box& box,
                                std::initializer_list<std::string_view> path) {
    const auto header = reader.find(box, path);
    return header ? read_timing(reader, *header) : std::nullopt;
}

// A track without an edit list gets a start that shifts nothing; only a list that cannot be read
// gives nothing, and then the whole file is given up.
std::optional<EditStart> read_edit_offset(Reader& reader, const Box& track) {
    const auto edit_list = reader.find(track, {"edts", "elst"});
    return edit_list ? read_edit_start(reader, *edit_list) : EditStart{};
}

// Each entry is a run of samples with one offset: ticks 0, 10, 20 with the runs (1, +20) and (2,
// +5) become 20, 15, 25, so the order can be lost here. Samples past the last run keep their
// decode time, and a run longer than the ticks stops at their end.
bool add_composition_offsets(Reader& reader, const Box& offsets, Ticks& ticks) {
    Fields fields(reader, offsets);
    auto next = ticks.begin();
    for (std::uint32_t entries = fields.u32(); entries > 0 && fields.ok(); --entries) {
        std::uint32_t count = fields.u32();
        const std::int32_t offset = fields.i32();
        for (; count > 0 && next != ticks.end(); --count)
            *next++ += offset;
    }
    return fields.ok();
}

Ticks sample_table_ticks(Reader& reader, const Box& track) {
    const auto durations = reader.find(track, {"mdia", "minf", "stbl", "stts"});
    const auto offsets = reader.find(track, {"mdia", "minf", "stbl", "ctts"});
    auto ticks = durations ? read_decode_ticks(reader, *durations) : std::nullopt;
    if (!ticks || (offsets && !add_composition_offsets(reader, *offsets, *ticks)))
        return {};
    return std::move(*ticks);
}

// One division of two exact integers, so that the same instant always gives the same double.
std::vector<double> ticks_to_seconds(const Ticks& ticks, const EditStart& edit, std::uint32_t movie_timescale,
                                     std::uint32_t media_timescale) {
    using Wide = __int128;
    // A double holds every integer up to 2^53 exactly, so both operands of the division convert
    // without rounding.
    constexpr Wide exact_limit = Wide{1} << 53;
    const Wide denominator = Wide{media_timescale} * movie_timescale;
    std::vector<double> seconds;
    if (denominator >= exact_limit)
        return seconds;
    seconds.reserve(ticks.size());
    for (const std::int64_t tick : ticks) {
        // With a movie timescale of 1000, a media timescale of 90000, an empty edit of 500 and a
        // media time of 3000, tick 93000 gives 135000000 / 90000000 = 1.5 s.
        const Wide numerator = (Wide{tick} - edit.media_time.value_or(0)) * movie_timescale +
                               Wide{edit.empty_duration} * media_timescale;
        if (-exact_limit < numerator && numerator < exact_limit)
            seconds.push_back(static_cast<double>(numerator) / static_cast<double>(denominator));
    }
    // `std::unique` drops only equal neighbours, so the order must be restored first.
    if (!std::ranges::is_sorted(seconds))
        std::ranges::sort(seconds);
    seconds.erase(std::unique(seconds.begin(), seconds.end()), seconds.end());
    return seconds;
}

} // namespace

double SampleTimes::snap(double t) const {
    if (seconds.empty())
        return t;
    auto nearest = std::ranges::lower_bound(seconds, t);
    // The search gives the first time not before `t`, so the one before it may be nearer; a tie
    // goes to the earlier.
    if (nearest == seconds.end() || (nearest != seconds.begin() && t - nearest[-1] <= *nearest - t))
        --nearest;
    return std::abs(*nearest - t) <= snap_distance_sec ? *nearest : t;
}

SampleTimes read_mp4_sample_times(const Path& path) {
    auto reader = Reader::open(path);
    return reader ? read_mp4_sample_times(*reader) : SampleTimes{};
}

SampleTimes read_mp4_sample_times(Reader& reader) {
    const BoxList top_level = reader.top_level();
    const auto movie = top_level.first("moov");
    if (!top_level.is_complete() || !movie || !top_level.boxes.front().is("ftyp"))
        return {};
    const auto movie_timing = timing_at(reader, *movie, {"mvhd"});
    auto track_defaults = read_track_defaults(reader, *movie);
    const auto track = find_video_track(reader, *movie);
    const auto edit = track ? read_edit_offset(reader, *track) : std::nullopt;
    if (!movie_timing || !track_defaults || !edit)
        return {};

    SampleTimes times{.time_offset = static_cast<double>(edit->empty_duration) / movie_timing->timescale};
    const auto media_timing = timing_at(reader, *track, {"mdia", "mdhd"});
    if (!media_timing)
        return times;
    Ticks ticks = sample_table_ticks(reader, *track);
    // A track without defaults of its own gets a duration of 0 from the map.
    if (const auto id = read_track_id(reader, *track); id && ticks.empty())
        ticks = fragment_ticks(reader, top_level, *id, (*track_defaults)[*id].duration).value_or(Ticks{});
    times.seconds = ticks_to_seconds(ticks, *edit, movie_timing->timescale, media_timing->timescale);
    return times;
}

} // namespace quorvine::mp4
