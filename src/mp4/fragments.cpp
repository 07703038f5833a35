#include "mp4/fragments.hpp"

#include "base/numbers.hpp"
#include "mp4/tables.hpp"

#include <algorithm>
#include <limits>

namespace quorvine::mp4 {

namespace {

namespace header_has {
constexpr std::uint32_t base_data_offset = 0x1, description_index = 0x2, default_duration = 0x8,
                        default_size = 0x10, base_is_moof = 0x20000;
}

constexpr std::uint64_t media_data = 0x6D646174; // "mdat"

namespace run_has {
constexpr std::uint32_t data_offset = 0x1, first_sample_flags = 0x4, durations = 0x100, sizes = 0x200,
                        sample_flags = 0x400, composition_offsets = 0x800;
}

void skip_if(Fields& fields, std::uint32_t flag, std::uint64_t length) {
    if (fields.has_flag(flag))
        fields.skip(length);
}

/// Whether the boxes of a fragment are all there. A hole of zeros hides the boxes that were there.
bool is_whole(const BoxList& list) {
    return list.is_complete() && std::ranges::none_of(list.boxes, &Box::is_hole);
}

/// The most bytes that the data of the samples of the "moof" at `movie_fragment` can take: those of the
/// "mdat" after it, or all that follows it where that is not whole.
std::uint64_t media_room(Reader& reader, std::vector<Box>::const_iterator movie_fragment,
                         std::vector<Box>::const_iterator end) {
    const auto media = std::next(movie_fragment);
    return media != end && media->is("mdat") ? media->payload_size() : reader.size() - movie_fragment->end;
}

/// Counts the samples that the runs of one track claim. Each sample takes at least a byte of its fragment's
/// media data, so a run that claims more than that holds is damaged, even where it has no field of its own
/// for each sample; and all of the track's runs together claim no more than the file's `sample_budget`,
/// since each of them becomes a time in memory.
class SampleCount {
public:
    explicit SampleCount(const Reader& reader) : left_in_file_(sample_budget(reader)) {}

    void start_fragment(std::uint64_t media_room) { left_in_fragment_ = media_room; }

    [[nodiscard]] bool take(std::uint32_t count) {
        if (count > left_in_file_ || count > left_in_fragment_)
            return false;
        left_in_file_ -= count;
        left_in_fragment_ -= count;
        return true;
    }

private:
    std::uint64_t left_in_file_;
    std::uint64_t left_in_fragment_ = 0;
};

struct TrackWalk {
    Reader& reader;
    std::uint32_t track_id;
    std::uint32_t track_duration;
    SampleCount count{reader};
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
        const std::uint32_t samples = fields.u32();
        if (!count.take(samples))
            return false;
        skip_if(fields, run_has::data_offset, 4);
        skip_if(fields, run_has::first_sample_flags, 4);
        for (std::uint32_t sample = 0; sample < samples && fields.ok(); ++sample) {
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

/// Follows where each sample's data lies, in every track: a track fragment without a base of its own
/// begins where the one before it ended.
struct PresenceWalk {
    Reader& reader;
    std::uint32_t track_id;
    const TrackDefaults& defaults;
    /// What is left of the file's `fragment_sample_budget`.
    std::uint64_t& budget;
    const FragmentJudge::SampleVisitor* visit = nullptr;
    FragmentSpan span;
    bool cut = false;
    /// The budget ran out: the walk stopped there, and nothing is known of the fragment.
    bool over_budget = false;
    std::uint64_t left_in_fragment = 0;
    /// Where the data of the samples begins and ends, in every track.
    std::uint64_t data_start = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t data_end = 0;

    /// False from the first fragment that is damaged, lacks its media data or holds a sample beyond the file.
    bool read_movie_fragment(const Box& movie_fragment, std::uint64_t start, std::uint64_t media_room) {
        const BoxList inside = reader.children(movie_fragment);
        if (!is_whole(inside) || reader.number_at(movie_fragment.end + 4, 4) != media_data)
            return false;
        left_in_fragment = media_room;
        std::uint64_t implicit_base = start;
        for (const Box& fragment : inside.all("traf"))
            if (!read_track_fragment(fragment, start, implicit_base))
                return false;
        return !cut;
    }

    bool read_track_fragment(const Box& fragment, std::uint64_t fragment_start,
                             std::uint64_t& implicit_base) {
        const BoxList inside = reader.children(fragment);
        const auto header_box = inside.first("tfhd");
        if (!is_whole(inside) || !header_box)
            return false;
        Fields header(reader, *header_box);
        const std::uint32_t id = header.u32();
        const auto found = defaults.find(id);
        SampleDefaults sample = found == defaults.end() ? SampleDefaults{} : found->second;
        std::uint64_t base = header.has_flag(header_has::base_is_moof) ? fragment_start : implicit_base;
        if (header.has_flag(header_has::base_data_offset))
            base = header.u64();
        skip_if(header, header_has::description_index, 4);
        if (header.has_flag(header_has::default_duration))
            sample.duration = header.u32();
        if (header.has_flag(header_has::default_size))
            sample.size = header.u32();
        if (!header.ok())
            return false;
        std::uint64_t position = base;
        for (const Box& run : inside.all("trun"))
            if (!read_run(run, id, sample, base, position))
                return false;
        implicit_base = position;
        return true;
    }

    [[nodiscard]] bool take(std::uint32_t count) {
        if (count > left_in_fragment)
            return false;
        over_budget = count > budget;
        if (over_budget)
            return false;
        budget -= count;
        left_in_fragment -= count;
        return true;
    }

    bool read_run(const Box& run, std::uint32_t id, const SampleDefaults& sample, std::uint64_t base,
                  std::uint64_t& position) {
        Fields fields(reader, run);
        const std::uint32_t samples = fields.u32();
        if (!take(samples))
            return false;
        if (fields.has_flag(run_has::data_offset))
            position = base + static_cast<std::uint64_t>(std::int64_t{fields.i32()});
        skip_if(fields, run_has::first_sample_flags, 4);
        if (!fields.ok() || samples == 0)
            return fields.ok();
        // A run without fields of its own for each sample costs as little as its box, however many samples
        // it claims.
        constexpr std::uint32_t per_sample =
            run_has::durations | run_has::sizes | run_has::sample_flags | run_has::composition_offsets;
        if (!fields.has_flag(per_sample) && (!visit || sample.size == 0)) {
            add_alike(id, samples, sample, position);
            return true;
        }
        for (std::uint32_t index = 0; index < samples && fields.ok(); ++index) {
            const auto duration = fields.has_flag(run_has::durations) ? fields.u32() : sample.duration;
            const auto size = fields.has_flag(run_has::sizes) ? fields.u32() : sample.size;
            skip_if(fields, run_has::sample_flags, 4);
            skip_if(fields, run_has::composition_offsets, 4);
            if (fields.ok())
                add_sample(id, duration, size, position);
        }
        return fields.ok();
    }

    void add_sample(std::uint32_t id, std::uint32_t duration, std::uint32_t size, std::uint64_t& position) {
        data_start = std::min(data_start, position);
        span.holds_an_empty_sample = span.holds_an_empty_sample || size == 0;
        if (visit && size > 0)
            (*visit)(id, {position, size});
        position = saturating_add(position, size);
        data_end = std::max(data_end, position);
        if (id != track_id || cut)
            return;
        cut = position > reader.size();
        if (!cut)
            span = {span.samples + 1, saturating_add(span.ticks, duration), span.holds_an_empty_sample};
    }

    /// Samples of one size and duration, in a row.
    void add_alike(std::uint32_t id, std::uint32_t samples, const SampleDefaults& sample,
                   std::uint64_t& position) {
        data_start = std::min(data_start, position);
        span.holds_an_empty_sample = span.holds_an_empty_sample || sample.size == 0;
        const std::uint64_t end =
            saturating_add(position, saturating_mul<std::uint64_t>(samples, sample.size));
        if (id == track_id && !cut) {
            // As many as end within the file.
            std::uint64_t fitting = 0;
            if (position <= reader.size())
                fitting = sample.size == 0
                              ? samples
                              : std::min<std::uint64_t>(samples, (reader.size() - position) / sample.size);
            span.samples += fitting;
            span.ticks = saturating_add(span.ticks, saturating_mul(saturating_cast<std::int64_t>(fitting),
                                                                   std::int64_t{sample.duration}));
            cut = fitting < samples;
        }
        position = end;
        data_end = std::max(data_end, position);
    }
};

} // namespace

std::optional<std::vector<std::int64_t>> fragment_ticks(Reader& reader, const BoxList& top_level,
                                                        std::uint32_t track_id,
                                                        std::uint32_t default_duration) {
    TrackWalk walk{reader, track_id, default_duration};
    const auto end = top_level.boxes.end();
    for (auto box = top_level.boxes.begin(); box != end; ++box) {
        if (!box->is("moof"))
            continue;
        const BoxList inside = reader.children(*box);
        if (!inside.is_complete())
            return std::nullopt;
        walk.count.start_fragment(media_room(reader, box, end));
        for (const Box& fragment : inside.all("traf"))
            if (!walk.read_track_fragment(fragment))
                return std::nullopt;
    }
    return std::move(walk.ticks);
}

FragmentSpan present_samples(Reader& reader, const BoxList& top_level, std::uint32_t track_id,
                             const TrackDefaults& defaults) {
    std::uint64_t budget = fragment_sample_budget(reader);
    PresenceWalk walk{reader, track_id, defaults, budget};
    std::uint64_t start = 0;
    const auto end = top_level.boxes.end();
    for (auto box = top_level.boxes.begin(); box != end; ++box) {
        // The top-level boxes follow each other without a gap.
        const std::uint64_t box_start = std::exchange(start, box->end);
        if (box->is("moof") && !walk.read_movie_fragment(*box, box_start, media_room(reader, box, end)))
            break;
    }
    walk.span.over_budget = walk.over_budget;
    return walk.span;
}

FragmentJudge::FragmentJudge(Reader& reader, const TrackDefaults& defaults, std::uint32_t track_id)
    : reader_(reader), defaults_(defaults), track_id_(track_id), budget_(fragment_sample_budget(reader)) {}

FragmentJudge::Fragment FragmentJudge::judge(const Box& movie_fragment, std::uint64_t start,
                                             const Box& media) {
    PresenceWalk walk{reader_, track_id_, defaults_, budget_};
    const bool is_read = walk.read_movie_fragment(movie_fragment, start, media.payload_size());
    Fragment fragment{.track_ticks = walk.span.ticks};
    // A sample whose data lies before the "mdat", in the "moof" or in an earlier fragment, is as damaged as
    // one that lies past it. So is one of no bytes, in any track: zeros where a cut lost the end of a "moof"
    // read as such sizes, and players refuse the whole file for one.
    if (walk.over_budget)
        fragment.state = FragmentState::Unjudged;
    else if (walk.data_end > reader_.size())
        fragment.state = FragmentState::CutShort;
    else if (is_read && !walk.span.holds_an_empty_sample && walk.data_end <= media.end &&
             walk.data_start >= media.payload_start)
        fragment.state = FragmentState::Whole;
    return fragment;
}

void FragmentJudge::visit_samples(const Box& movie_fragment, std::uint64_t start, const Box& media,
                                  const SampleVisitor& visit) const {
    // Its samples were counted when it was judged.
    std::uint64_t budget = media.payload_size();
    PresenceWalk walk{reader_, track_id_, defaults_, budget, &visit};
    walk.read_movie_fragment(movie_fragment, start, media.payload_size());
}

} // namespace quorvine::mp4
