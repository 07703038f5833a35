#include "mp4/torn_fragment.hpp"

#include "mp4/fragments.hpp"
#include "mp4/tables.hpp"

#include <algorithm>

namespace quorvine::mp4 {

namespace {

constexpr std::uint64_t box_header = 8;
constexpr std::uint64_t size_follows = 1;
constexpr std::uint64_t movie_fragment = 0x6D6F6F66; // "moof"
constexpr std::uint64_t media_data = 0x6D646174;     // "mdat"

/// Whether the box at `start`, where the top-level list stopped, is of the kind given and runs past the end
/// of the file, as a box whose writing was cut short does. A box of any other size is damaged.
bool runs_past_end(Reader& reader, std::uint64_t start, std::uint64_t kind) {
    const auto size = reader.number_at(start, 4);
    if (!size || reader.number_at(start + 4, 4) != kind)
        return false;
    // A 64-bit size that was itself cut off belongs to a torn box too.
    const auto wide_size = *size == size_follows ? reader.number_at(start + box_header, 8) : size;
    return !wide_size || *wide_size > reader.size() - start;
}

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

    // The samples of a movie box that was not written empty are in the "mdat" right after it.
    auto next = std::next(movie);
    if (next != boxes.end() && next->is("mdat"))
        ++next;
    std::uint64_t kept = std::prev(next)->end;
    for (; std::distance(next, boxes.end()) >= 2 && next->is("moof") &&
           fragment_state(reader, *next, kept, *std::next(next), *defaults) == FragmentState::Whole;
         next += 2)
        kept = std::next(next)->end;

    // Only the beginning of one more fragment may follow: a box header cut short, or a "moof" cut short,
    // or a whole "moof" with no more of its "mdat" than a part, even one whose size says that it runs to
    // the end of the file.
    const bool cut_short = top_level.ending == BoxList::Ending::BadBox;
    const auto after = std::distance(next, boxes.end());
    bool is_torn = false;
    if (after == 0)
        is_torn = cut_short ? runs_past_end(reader, kept, movie_fragment) : kept < reader.size();
    else if (after == 1 && next->is("moof"))
        is_torn = !cut_short || runs_past_end(reader, next->end, media_data);
    else if (after == 2 && next->is("moof") && !cut_short)
        is_torn = fragment_state(reader, *next, kept, *std::next(next), *defaults) == FragmentState::CutShort;
    return is_torn ? std::optional(kept) : std::nullopt;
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
