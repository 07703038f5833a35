#pragma once

#include "mp4/tables.hpp"

#include <memory>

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

struct SampleData {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
};

/// Judges the fragments of one file in their order, under one budget of samples for all of them.
class FragmentJudge {
public:
    FragmentJudge(Reader& reader, const TrackDefaults& defaults, std::uint32_t track_id);
    ~FragmentJudge();

    struct Fragment {
        FragmentState state = FragmentState::Damaged;
        /// Where the data of each sample of the track lies, and their durations added up.
        std::vector<SampleData> track_data;
        std::int64_t track_ticks = 0;
    };

    /// Of a "moof" that begins at `start`, and of `media`, the box that follows it.
    Fragment judge(const Box& movie_fragment, std::uint64_t start, const Box& media);

private:
    struct Walk;
    std::unique_ptr<Walk> walk_;
};

} // namespace quorvine::mp4
