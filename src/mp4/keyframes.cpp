/*
 * Works out which keyframe a player can start from at a given time, from an MP4 file's movie
 * header alone. Control runs from the top-level boxes to "moov", then through its tracks until one
 * yields video timing. That track's "stts" becomes runs of evenly spaced samples, already shifted
 * by the edit list, and an "stss" narrows them to single sync samples. The lookup relies on the
 * runs being in ascending order and none being empty.
 */
#include "mp4/keyframes.hpp"

#include "base/numbers.hpp"
#include "mp4/tables.hpp"

#include <algorithm>

namespace quorvine::mp4 {

namespace {

using Run = VideoTiming::Run;

// An `index` equal to the run's count gives the time at which the next run begins. The product of
// two 32-bit numbers fits in 64 bits, so only the cast and the sum need to saturate.
std::int64_t ticks_of_sample(const Run& run, std::uint64_t index) {
    return saturating_add(run.first_ticks, saturating_cast<std::int64_t>(index * run.delta));
}

std::int64_t edit_offset_ticks(Reader& reader, const Box& track, std::int64_t movie_timescale,
                               std::int64_t media_timescale) {
    const auto edit_list = reader.find(track, {"edts", "elst"});
    const auto start = edit_list ? read_edit_start(reader, *edit_list) : std::nullopt;
    if (!start || !start->list_is_whole)
        return 0;
    // The empty duration counts in movie ticks and the media time in media ticks, so only the
    // former is converted. With timescales of 1000 and 90000, an empty duration of 500 and a media
    // time of 3000, the shift is 45000 - 3000 = 42000.
    const auto delay = saturating_mul(saturating_cast<std::int64_t>(start->empty_duration), media_timescale);
    if (!start->media_time)
        return delay / movie_timescale;
    return saturating_sub(saturating_add(delay, movie_timescale / 2) / movie_timescale, *start->media_time);
}

/// Every sample, from an "stts".
std::optional<std::vector<Run>> read_sample_runs(Reader& reader, const Box& time_to_sample,
                                                 std::int64_t ticks) {
    Fields fields(reader, time_to_sample);
    std::vector<Run> runs;
    // The claimed number of entries reserves no memory: the loop ends at the first field beyond
    // the box.
    for (std::uint32_t left = fields.u32(); left > 0 && fields.ok(); --left) {
        const Run run{.first_ticks = ticks, .count = fields.u32(), .delta = fields.u32()};
        // An empty run would make `count - 1` wrap around in the lookup.
        if (run.count > 0)
            runs.push_back(run);
        ticks = ticks_of_sample(run, run.count);
    }
    return fields.ok() ? std::optional(std::move(runs)) : std::nullopt;
}

/// The samples that an "stss" names, up to the first number that is out of order or beyond the track.
/// Nothing for a box that is too short.
std::optional<std::vector<Run>> select_sync_samples(Reader& reader, const Box& sync_samples,
                                                    const std::vector<Run>& runs) {
    Fields fields(reader, sync_samples);
    std::uint64_t left = fields.u32();
    // `left` has 64 bits so that four times the largest count does not overflow.
    if (!fields.ok() || fields.remaining() < left * 4)
        return std::nullopt;

    std::vector<Run> selected;
    auto run = runs.begin();
    std::uint64_t first_of_run = 1;
    for (std::uint32_t previous = 0; left > 0; --left) {
        const std::uint32_t number = fields.u32();
        // Since `previous` begins at 0, this also stops at a sample number of 0. Strictly rising
        // numbers let `run` move forward only, so one pass over the runs serves the whole table.
        if (number <= std::exchange(previous, number))
            break;
        // Sample numbers begin at 1. With runs of 3 and 2 samples, number 4 moves on to the second
        // run, whose first sample is then 4, and gets index 0 there.
        for (; run != runs.end() && number >= first_of_run + run->count; ++run)
            first_of_run += run->count;
        if (run == runs.end())
            break;
        selected.push_back({ticks_of_sample(*run, number - first_of_run)});
    }
    return selected;
}

std::optional<VideoTiming> read_video_track(Reader& reader, const Box& track, const Timing& movie) {
    const auto handler = reader.find(track, {"mdia", "hdlr"});
    if (!handler || read_track_kind(reader, *handler) != TrackKind::Video)
        return std::nullopt;
    const auto header = reader.find(track, {"mdia", "mdhd"});
    const auto media = header ? read_timing(reader, *header) : std::nullopt;
    const auto time_to_sample = reader.find(track, {"mdia", "minf", "stbl", "stts"});
    if (!media || !time_to_sample)
        return std::nullopt;

    const std::int64_t offset = edit_offset_ticks(reader, track, movie.timescale, media->timescale);
    auto runs = read_sample_runs(reader, *time_to_sample, offset);
    if (!runs)
        return std::nullopt;
    // A track without an "stss" has only sync samples, so all its runs are kept.
    const auto sync_samples = reader.find(track, {"mdia", "minf", "stbl", "stss"});
    auto selected = sync_samples ? select_sync_samples(reader, *sync_samples, *runs) : std::nullopt;
    return VideoTiming{std::move(selected ? *selected : *runs), media->timescale};
}

} // namespace

std::optional<double> VideoTiming::keyframe_at_or_before(double seconds) const {
    if (sync_times.empty())
        return std::nullopt;
    // Raising the time to the first run's start ensures that the search below finds a later run
    // than the first, or the end, so `std::prev` stays in range.
    const std::int64_t ticks =
        std::max(saturating_cast<std::int64_t>(seconds * timescale), sync_times.front().first_ticks);
    const Run& run = *std::prev(std::ranges::upper_bound(sync_times, ticks, {}, &Run::first_ticks));
    const std::int64_t whole_steps = run.delta == 0 ? 0 : saturating_sub(ticks, run.first_ticks) / run.delta;
    // A time after the run's last sample falls back to that sample. For 3 samples that are 100
    // ticks apart from 0, tick 250 gives index 2, and so does tick 900, though it is 9 steps in.
    const std::uint64_t index = std::min<std::uint64_t>(whole_steps, run.count - 1);
    return static_cast<double>(ticks_of_sample(run, index)) / timescale;
}

std::optional<Mp4Timing> read_mp4_keyframes(const Path& path) {
    auto reader = Reader::open(path);
    return reader ? read_mp4_keyframes(*reader) : std::nullopt;
}

std::optional<Mp4Timing> read_mp4_keyframes(Reader& reader) {
    const BoxList top = reader.top_level();
    const auto movie_box = top.is_complete() ? top.first("moov") : std::nullopt;
    const auto header = movie_box ? reader.find(*movie_box, {"mvhd"}) : std::nullopt;
    const auto movie = header ? read_timing(reader, *header) : std::nullopt;
    if (!movie)
        return std::nullopt;
    for (const Box& track : reader.children(*movie_box).all("trak"))
        if (auto video = read_video_track(reader, track, *movie))
            return Mp4Timing{movie->duration_sec(), std::move(*video)};
    // A movie without a usable video track still has its duration; its empty `sync_times` make the
    // lookup give nothing.
    return Mp4Timing{movie->duration_sec()};
}

} // namespace quorvine::mp4
