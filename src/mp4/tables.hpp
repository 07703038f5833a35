#pragma once

#include "mp4/reader.hpp"

#include <algorithm>
#include <map>

// The contents of the boxes that more than one reader needs. Each gives nothing for a box that is too short.
namespace quorvine::mp4 {

/// Three days at 60 frames a second. A table that claims more is damaged, and expanding it would
/// exhaust the memory.
inline constexpr std::uint64_t max_samples = 1 << 24;

/// The most samples that all the tables and fragments of a file may claim together: the data of each sample
/// takes at least one byte of the file, so a small file that claims millions is damaged, and walking them
/// would hold up its reader for seconds.
inline std::uint64_t sample_budget(const Reader& reader) {
    return std::min(max_samples, reader.size());
}

/// The most samples that the walks of a file's fragments read, in all its tracks together: half a million,
/// some 30 ms of reading their fields, or one for each 128 bytes of a larger file. A recording's samples have
/// 512 bytes at least, sound at 192 kbit/s and video at 1 Mbit/s and 120 frames a second included, so a
/// recording of any length stays within it, while a file of millions of samples of no bytes meets it at once
/// rather than hold up the start.
inline constexpr std::uint64_t fewest_fragment_samples = 1 << 19;
inline constexpr std::uint64_t bytes_per_fragment_sample = 128;
inline std::uint64_t fragment_sample_budget(const Reader& reader) {
    return std::max(fewest_fragment_samples, reader.size() / bytes_per_fragment_sample);
}

enum class TrackKind { Video, Sound, Other };

/// From an "hdlr".
std::optional<TrackKind> read_track_kind(Reader& reader, const Box& handler);

/// The first "trak" of a "moov" whose handler is video. Nothing when a track before it is damaged.
std::optional<Box> find_video_track(Reader& reader, const Box& movie);

/// From the "tkhd" of a "trak".
std::optional<std::uint32_t> read_track_id(Reader& reader, const Box& track);

struct SampleDefaults {
    std::uint32_t duration = 0;
    std::uint32_t size = 0;
};

/// The sample defaults of each track id, from the "trex" boxes of a "moov"; empty for a file without
/// fragments.
using TrackDefaults = std::map<std::uint32_t, SampleDefaults>;
std::optional<TrackDefaults> read_track_defaults(Reader& reader, const Box& movie);

struct Timing {
    /// Ticks per second, never 0.
    std::uint32_t timescale = 1;
    std::uint64_t duration = 0;

    double duration_sec() const { return static_cast<double>(duration) / timescale; }
};

/// From an "mvhd" or "mdhd". Also nothing for a timescale of 0.
std::optional<Timing> read_timing(Reader& reader, const Box& header);

/// How an edit list begins.
struct EditStart {
    /// The leading empty edits, in the movie's timescale.
    std::uint64_t empty_duration = 0;
    /// Where the first real edit enters the media, in the track's timescale.
    std::optional<std::int64_t> media_time;
    /// False when the box ends before the later entries that it announces.
    bool list_is_whole = true;
};

/// From an "elst".
std::optional<EditStart> read_edit_start(Reader& reader, const Box& edit_list);

/// The decode time of every sample, from an "stts". Also nothing for more than the file's `sample_budget`.
std::optional<std::vector<std::int64_t>> read_decode_ticks(Reader& reader, const Box& time_to_sample);

} // namespace quorvine::mp4
