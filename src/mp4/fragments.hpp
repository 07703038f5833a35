#pragma once

#include "mp4/tables.hpp"

namespace quorvine::mp4 {

/// The presentation time of every sample that the "moof" boxes hold of one track, in decode order.
/// Nothing when any fragment is damaged.
std::optional<std::vector<std::int64_t>> fragment_ticks(Reader& reader, const BoxList& top_level,
                                                        std::uint32_t track_id,
                                                        std::uint32_t default_duration);

struct FragmentSpan {
    std::uint64_t samples = 0;
    /// Their durations, added up.
    std::int64_t ticks = 0;
};

/// The samples of one track whose data is in the file, up to the first fragment that is damaged, has no
/// media data after it or holds a sample beyond the end: what a player finds in a file whose writing was
/// cut short.
FragmentSpan present_samples(Reader& reader, const BoxList& top_level, std::uint32_t track_id,
                             const TrackDefaults& defaults);

enum class FragmentState {
    /// Its boxes are whole, and the data of each of its samples, in every track, is in its "mdat".
    Whole,
    /// The data of a sample would lie beyond the end of the file.
    CutShort,
    Damaged,
};

/// Of a "moof" that begins at `start`, and of `media`, the box that follows it.
FragmentState fragment_state(Reader& reader, const Box& movie_fragment, std::uint64_t start, const Box& media,
                             const TrackDefaults& defaults);

} // namespace quorvine::mp4
