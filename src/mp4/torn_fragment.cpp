#include "mp4/torn_fragment.hpp"

#include "base/numbers.hpp"
#include "mp4/fragments.hpp"
#include "mp4/sample_damage.hpp"
#include "mp4/tables.hpp"

#include <algorithm>
#include <deque>

namespace quorvine::mp4 {

namespace {

constexpr std::uint64_t media_data = 0x6D646174; // "mdat"

struct VideoTrack {
    std::uint32_t id = 0;
    std::uint32_t timescale = 1;
};

std::optional<VideoTrack> read_video_track(Reader& reader, const Box& movie) {
    const auto track = find_video_track(reader, movie);
    const auto id = track ? read_track_id(reader, *track) : std::nullopt;
    const auto header = track ? reader.find(*track, {"mdia", "mdhd"}) : std::nullopt;
    const auto timing = header ? read_timing(reader, *header) : std::nullopt;
    if (!id || !timing)
        return std::nullopt;
    return VideoTrack{*id, timing->timescale};
}

/// A fragment whose boxes are whole, kept to look into its media data if it is in an unflushed tail.
struct WholeFragment {
    std::uint64_t start = 0;
    Box movie_fragment;
    Box media;
    /// Of the video track.
    std::int64_t ticks = 0;
    /// Known once its media data has been read.
    std::optional<bool> damaged;

    std::uint64_t bytes() const { return media.end - start; }
};

/// The last whole fragments. A damaged fragment goes with all that follows it, and what is left has an
/// unflushed tail of its own that the next start would judge: so that a second start cuts nothing more, the
/// tail before the cut is judged too, and so on back. The fragments for that are held up to twice the tail's
/// bounds; where the judging needs one before them, it stops, and only what follows the whole boxes goes.
class HeldFragments {
public:
    explicit HeldFragments(const UnflushedTail& bounds)
        : most_fragments_(2 * bounds.most_fragments), most_bytes_(2 * bounds.most_bytes) {}

    void add(WholeFragment fragment) {
        bytes_ += fragment.bytes();
        fragments_.push_back(std::move(fragment));
        while (!fragments_.empty() && (fragments_.size() > most_fragments_ || bytes_ > most_bytes_)) {
            bytes_ -= fragments_.front().bytes();
            dropped_ = fragments_.front().bytes();
            fragments_.pop_front();
        }
    }

    std::deque<WholeFragment>& fragments() { return fragments_; }
    /// The bytes of the fragment just before those held, if one came before them.
    const std::optional<std::uint64_t>& dropped() const { return dropped_; }

private:
    std::size_t most_fragments_;
    std::uint64_t most_bytes_;
    std::deque<WholeFragment> fragments_;
    std::uint64_t bytes_ = 0;
    std::optional<std::uint64_t> dropped_;
};

/// The fragments of the unflushed tail of what ends before the held fragment `end`: from `first` on, or
/// nothing known where the tail reaches back past the held fragments.
std::optional<std::size_t> tail_before(HeldFragments& held, std::size_t end, const UnflushedTail& bounds,
                                       std::int64_t wanted_ticks) {
    const std::deque<WholeFragment>& fragments = held.fragments();
    std::int64_t ticks = 0;
    std::uint64_t bytes = 0;
    for (std::size_t first = end;; --first) {
        const std::size_t count = end - first;
        if ((count >= bounds.fewest_fragments && ticks >= wanted_ticks) || count == bounds.most_fragments)
            return first;
        const std::optional<std::uint64_t> earlier =
            first > 0 ? std::optional(fragments[first - 1].bytes()) : held.dropped();
        if (!earlier)
            return first;
        if (*earlier > bounds.most_bytes - bytes)
            return first;
        if (first == 0)
            return std::nullopt;
        bytes += *earlier;
        ticks = saturating_add(ticks, fragments[first - 1].ticks);
    }
}

} // namespace

std::optional<std::uint64_t> torn_fragment_start(Reader& reader, const UnflushedTail& bounds) {
    const BoxList top_level = reader.top_level();
    const std::vector<Box>& boxes = top_level.boxes;
    const auto movie = std::ranges::find_if(boxes, [](const Box& box) { return box.is("moov"); });
    if (top_level.ending == BoxList::Ending::ReadError || boxes.empty() || !boxes.front().is("ftyp") ||
        movie == boxes.end())
        return std::nullopt;
    // A movie box whose tracks have defaults for fragments is that of a fragmented file.
    const auto defaults = read_track_defaults(reader, *movie);
    if (!defaults || defaults->empty())
        return std::nullopt;

    // The samples of a movie box that was not written empty are in the "mdat" right after it; without that
    // box whole, the samples that the movie box itself tells of are damaged, and no cut mends them.
    auto next = std::next(movie);
    if (next != boxes.end() && next->is("mdat"))
        ++next;
    else if (next == boxes.end() && reader.number_at(movie->end + 4, 4) == media_data)
        return std::nullopt;
    std::uint64_t kept = std::prev(next)->end;

    // Each fragment whole from the start is kept, and so is every other whole box, which holds no samples:
    // writers put indexes, times and padding between fragments. A hole of zeros, a box that runs past the end
    // and a fragment whose boxes are damaged, or whose samples lie outside its media data, end the walk.
    const std::optional<VideoTrack> video = read_video_track(reader, *movie);
    FragmentJudge judge(reader, *defaults, video ? video->id : 0);
    HeldFragments held(bounds);
    for (auto box = next; box != boxes.end() && !box->is_hole();) {
        if (!box->is("moof")) {
            kept = box++->end;
            continue;
        }
        const auto media = std::next(box);
        if (media == boxes.end() || !media->is("mdat"))
            break;
        const FragmentJudge::Fragment judged = judge.judge(*box, kept, *media);
        // A walk whose budget ran out knows nothing of what it left, and a bound never starts a cut.
        if (judged.state == FragmentState::Unjudged)
            return std::nullopt;
        if (judged.state != FragmentState::Whole)
            break;
        held.add({kept, *box, *media, judged.track_ticks, std::nullopt});
        kept = media->end;
        box += 2;
    }
    // Whatever follows the whole boxes goes: the beginning of one more fragment, cut short, or the unflushed
    // tail of a file that came back from a power cut with a hole of zeros in it or an older write missing,
    // and the fragments after the damage, which players do not reach.
    const std::optional<std::uint64_t> torn = kept == reader.size() ? std::nullopt : std::optional(kept);

    // The boxes of the unflushed tail can be whole where its media data is not: the file system extends the
    // file before the data lands, and reads what never landed as zeros. Players stumble on such a sample,
    // so its fragment goes with all that follows it, and the tail of what is left is judged in turn.
    const auto codings = read_sample_codings(reader, *movie);
    const std::int64_t wanted_ticks =
        video ? saturating_cast<std::int64_t>(bounds.seconds * video->timescale) : 0;
    std::deque<WholeFragment>& fragments = held.fragments();
    for (std::size_t end = fragments.size();;) {
        const std::optional<std::size_t> first = tail_before(held, end, bounds, wanted_ticks);
        if (!first)
            return torn;
        const auto damaged = std::ranges::find_if(
            fragments.begin() + static_cast<std::ptrdiff_t>(*first),
            fragments.begin() + static_cast<std::ptrdiff_t>(end), [&](WholeFragment& fragment) {
                if (!fragment.damaged)
                    fragment.damaged = holds_damage(reader, judge, fragment.movie_fragment, fragment.start,
                                                    fragment.media, codings);
                return *fragment.damaged;
            });
        if (damaged == fragments.begin() + static_cast<std::ptrdiff_t>(end))
            return end == fragments.size() ? torn : std::optional(fragments[end].start);
        end = static_cast<std::size_t>(damaged - fragments.begin());
    }
}

Result<void> cut_torn_fragment(const Path& path) {
    std::optional<std::uint64_t> end;
    {
        Reader reader = TRY(Reader::open(path));
        end = torn_fragment_start(reader);
        // A read that failed is no sign that the file is whole.
        if (reader.read_failure())
            return fail(*reader.read_failure());
    }
    if (!end)
        return {};
    platform::File file = TRY(platform::File::open(path, platform::OpenMode::Modify));
    TRY(file.resize(*end));
    // A flush that the disk refuses is told of under its folder, and the caller goes on, as it does after a
    // video's own flush.
    file.sync().ignore();
    return {};
}

} // namespace quorvine::mp4
