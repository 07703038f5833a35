#include "mp4/torn_fragment.hpp"

#include "mp4/fragments.hpp"
#include "mp4/tables.hpp"

#include <algorithm>

namespace quorvine::mp4 {

namespace {

constexpr std::uint64_t media_data = 0x6D646174; // "mdat"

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
    for (; std::distance(next, boxes.end()) >= 2 && next->is("moof") &&
           fragment_state(reader, *next, kept, *std::next(next), *defaults) == FragmentState::Whole;
         next += 2)
        kept = std::next(next)->end;

    // Whatever follows the whole fragments goes: the beginning of one more fragment, cut short, or the
    // unflushed tail of a file that came back from a power cut with a hole of zeros in it or an older write
    // missing, and the fragments after the damage, which players do not reach. Only the index that the
    // writer puts last, whole, may follow.
    if (kept == reader.size() ||
        (top_level.is_complete() && std::distance(next, boxes.end()) == 1 && next->is("mfra")))
        return std::nullopt;
    return kept;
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
