#pragma once

#include "mp4/tables.hpp"

#include <functional>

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
    /// Whether a fragment before the end of the span holds a sample of no bytes, in any track: players
    /// refuse such a file whole.
    bool holds_an_empty_sample = false;
    /// Whether the walk stopped where the file's budget of samples ran out, before the end of the span.
    bool over_budget = false;
};

/// The samples of one track whose data is in the file, up to the first fragment that is damaged, has no
/// media data after it or holds a sample beyond the end: what a player finds in a file whose writing was
/// cut short.
FragmentSpan present_samples(Reader& reader, const BoxList& top_level, std::uint32_t track_id,
                             const TrackDefaults& defaults);

enum class FragmentState {
    /// Its boxes are whole, and the data of each of its samples, in every track, is in its "mdat" and holds
    /// at least a byte.
    Whole,
    /// The data of a sample would lie beyond the end of the file.
    CutShort,
    Damaged,
    /// The file's budget of samples ran out in it, so nothing is known of it.
    Unjudged,
};

struct SampleData {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
};

/// Judges the fragments of one file in their order, under one `fragment_sample_budget` for all of them.
class FragmentJudge {
public:
    FragmentJudge(Reader& reader, const TrackDefaults& defaults, std::uint32_t track_id);

    struct Fragment {
        FragmentState state = FragmentState::Damaged;
        /// The durations of the track's samples, added up.
        std::int64_t track_ticks = 0;
    };

    /// Of a "moof" that begins at `start`, and of `media`, the box that follows it.
    Fragment judge(const Box& movie_fragment, std::uint64_t start, const Box& media);

    /// Hands over each sample of a fragment that was judged whole, in every track, with the id of its
    /// track. Samples of no bytes hold nothing to look at and are passed over.
    using SampleVisitor = std::function<void(std::uint32_t track_id, const SampleData&)>;
    void visit_samples(const Box& movie_fragment, std::uint64_t start, const Box& media,
                       const SampleVisitor& visit) const;

private:
    Reader& reader_;
    const TrackDefaults& defaults_;
    std::uint32_t track_id_;
    std::uint64_t budget_;
};

} // namespace quorvine::mp4
