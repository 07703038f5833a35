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

/// How far back from the end of the whole fragments their media data is read for damage. A power cut loses
/// only the writes since the last flush that the disk took: the growing video is flushed every two seconds,
/// and the muxer holds a fragment of up to a second more, so some three seconds. Ten cover those with room
/// for a flush that a busy disk took seconds to finish, and cost the same to read in an hour's recording as
/// in a minute's.
constexpr double unflushed_tail_sec = 10;

struct VideoTrack {
    std::uint32_t id = 0;
    std::uint32_t timescale = 1;
    std::optional<std::size_t> nal_length_size;
};

std::optional<VideoTrack> read_video_track(Reader& reader, const Box& movie) {
    const auto track = find_video_track(reader, movie);
    const auto id = track ? read_track_id(reader, *track) : std::nullopt;
    const auto header = track ? reader.find(*track, {"mdia", "mdhd"}) : std::nullopt;
    const auto timing = header ? read_timing(reader, *header) : std::nullopt;
    if (!id || !timing)
        return std::nullopt;
    return VideoTrack{*id, timing->timescale, read_nal_length_size(reader, *track)};
}

/// A fragment whose boxes are whole, kept to look into its media data if it is in the unflushed tail.
struct WholeFragment {
    std::uint64_t start = 0;
    Box media;
    FragmentJudge::Fragment judged;
};

/// The whole fragments of the last `ticks` of the video, with the one that reaches back past them; the last
/// fragment alone in a file without a video track.
class UnflushedTail {
public:
    explicit UnflushedTail(std::int64_t ticks) : wanted_(ticks) {}

    void add(WholeFragment fragment) {
        held_ = saturating_add(held_, fragment.judged.track_ticks);
        fragments_.push_back(std::move(fragment));
        while (fragments_.size() > 1 &&
               saturating_sub(held_, fragments_.front().judged.track_ticks) >= wanted_) {
            held_ = saturating_sub(held_, fragments_.front().judged.track_ticks);
            fragments_.pop_front();
        }
    }

    const std::deque<WholeFragment>& fragments() const { return fragments_; }

private:
    std::int64_t wanted_;
    std::int64_t held_ = 0;
    std::deque<WholeFragment> fragments_;
};

} // namespace

std::optional<std::uint64_t> torn_fragment_start(Reader& reader) {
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
    UnflushedTail tail(video ? static_cast<std::int64_t>(unflushed_tail_sec * video->timescale) : 0);
    for (auto box = next; box != boxes.end() && !box->is_hole();) {
        if (!box->is("moof")) {
            kept = box++->end;
            continue;
        }
        const auto media = std::next(box);
        if (media == boxes.end() || !media->is("mdat"))
            break;
        FragmentJudge::Fragment judged = judge.judge(*box, kept, *media);
        if (judged.state != FragmentState::Whole)
            break;
        tail.add({kept, *media, std::move(judged)});
        kept = media->end;
        box += 2;
    }

    // The boxes of the unflushed tail can be whole where its media data is not: the file system extends the
    // file before the data lands, and reads what never landed as zeros. Players stumble on such a sample,
    // so its fragment goes with all that follows it.
    for (const WholeFragment& fragment : tail.fragments())
        if (holds_damage(reader, fragment.media, fragment.judged.track_data,
                         video ? video->nal_length_size : std::nullopt))
            return fragment.start;
    // Whatever follows the whole boxes goes: the beginning of one more fragment, cut short, or the unflushed
    // tail of a file that came back from a power cut with a hole of zeros in it or an older write missing,
    // and the fragments after the damage, which players do not reach.
    return kept == reader.size() ? std::nullopt : std::optional(kept);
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
