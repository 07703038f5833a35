#include "mp4/fragments.hpp"
#include "mp4/keyframes.hpp"
#include "mp4/sample_times.hpp"
#include "mp4/tables.hpp"
#include "mp4/torn_fragment.hpp"
#include "mp4/track_probe.hpp"
#include "mp4/video_length.hpp"
#include "mp4_file.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <vector>

using namespace quorvine::mp4;
using namespace quorvine::mp4::fuzzing;

namespace {

// Each sample takes at least a byte of its fragment's media data, whatever its runs claim.
void check_fragments(Reader& reader) {
    const BoxList top_level = reader.top_level();
    const auto movie = top_level.first("moov");
    const auto defaults = movie ? read_track_defaults(reader, *movie) : std::nullopt;
    std::uint64_t samples = 0;
    for (const std::uint32_t track_id : {1, 2})
        if (defaults)
            samples += present_samples(reader, top_level, track_id, *defaults).samples;
    if (samples > reader.size())
        std::abort();
    read_video_length(reader);
}

/// A folder of its own for the file that recovery's reader reads, gone when the run ends.
class ScratchFile {
public:
    ScratchFile() {
        std::string folder = (std::filesystem::temp_directory_path() / "mp4-fuzz-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        folder_ = folder;
    }
    ~ScratchFile() { std::filesystem::remove_all(folder_); }

    quorvine::Path write(const std::string& bytes) const {
        const quorvine::Path path = folder_ / "video.mp4";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }

private:
    quorvine::Path folder_;
};

/// Bounds of the unflushed tail small enough that files of a few fragments reach each of them.
UnflushedTail small_bounds(Input& input) {
    return {.seconds = static_cast<double>(input.next(8)),
            .fewest_fragments = input.next(5),
            .most_fragments = input.next(9),
            .most_bytes = input.next(1 << 16)};
}

/// A tail that holds every fragment of a small file, so that damage anywhere in it is judged.
constexpr UnflushedTail whole_tail{
    .seconds = 1e9, .fewest_fragments = 1000, .most_fragments = 1000, .most_bytes = std::uint64_t{1} << 27};

/// That what is left of a torn file has nothing torn, under the same bounds.
void expect_fixed_point(const std::string& bytes, std::optional<std::uint64_t> start,
                        const UnflushedTail& bounds) {
    if (!start)
        return;
    Reader kept(bytes.substr(0, *start));
    if (*start >= bytes.size() || torn_fragment_start(kept, bounds))
        std::abort();
}

// What is cut off is torn no more, and what is left of a torn file has nothing torn, under the usual bounds
// and under small ones. The reader of a file on the disk, which recovery uses, judges it as the reader of
// bytes in memory does.
void check_torn_fragment(const std::string& bytes, const UnflushedTail& small) {
    static const ScratchFile scratch;
    for (const UnflushedTail& bounds : {UnflushedTail{}, small}) {
        Reader reader(bytes);
        const auto start = torn_fragment_start(reader, bounds);
        auto on_disk = Reader::open(scratch.write(bytes));
        if (!on_disk || torn_fragment_start(*on_disk, bounds) != start || on_disk->read_failure())
            std::abort();
        expect_fixed_point(bytes, start, bounds);
    }
}

// A file of whole boxes in any order, whose fragments hold whole samples, is never cut, under any bounds, and
// the length reader counts every one of its frames.
void check_whole_file(const WholeFile& file, const UnflushedTail& small) {
    std::int64_t video_samples = 0;
    std::int64_t video_ticks = 0;
    for (const Piece& piece : file.pieces) {
        video_samples += piece.video_samples;
        video_ticks += piece.video_ticks;
    }
    Reader reader(file.bytes);
    const auto length = read_video_length(reader);
    if (torn_fragment_start(reader) || torn_fragment_start(reader, small) ||
        torn_fragment_start(reader, whole_tail) || !length || length->frames != video_samples ||
        length->seconds != static_cast<double>(video_ticks) / video_timescale)
        std::abort();
}

/// Pages of a whole file lost as a power cut loses them, after its movie box, which the first flush took: one
/// to three pages anywhere, every page from one to the end, the last page, or the end of the file.
std::string damage(const WholeFile& file, Input& input) {
    constexpr std::uint64_t page = 4096;
    std::string bytes = file.bytes;
    const std::uint64_t size = bytes.size();
    const std::uint64_t pages = (size + page - 1) / page;
    const auto lose = [&](std::uint64_t first, std::uint64_t end) {
        const std::uint64_t from = std::max(first * page, file.movie_end);
        const std::uint64_t to = std::min(end * page, size);
        if (from < to)
            bytes.replace(from, to - from, zeros(to - from));
    };
    switch (input.next(4)) {
    case 0:
        for (std::uint32_t lost = input.next(3) + 1; lost > 0; --lost) {
            const std::uint64_t at = input.next(static_cast<std::uint32_t>(pages));
            lose(at, at + 1);
        }
        break;
    case 1:
        lose(input.next(static_cast<std::uint32_t>(pages)), pages);
        break;
    case 2:
        lose(pages - 1, pages);
        break;
    default:
        bytes.resize(file.movie_end + input.next(static_cast<std::uint32_t>(size - file.movie_end + 1)));
    }
    return bytes;
}

// What the cut keeps of a damaged file plays by the rules of damage: every fragment that it keeps has its
// boxes and its samples of H.264 and AAC as they were written, and its length is theirs. Nor does it cut what
// came before the damage. Zeros over PCM, between the samples or in a box without samples may stay.
void check_damaged_file(const WholeFile& file, Input& input, const UnflushedTail& small) {
    const std::string damaged = damage(file, input);
    const std::string& whole = file.bytes;
    const auto unchanged = [&](std::uint64_t from, std::uint64_t to) {
        return to <= damaged.size() && std::string_view(whole).substr(from, to - from) ==
                                           std::string_view(damaged).substr(from, to - from);
    };
    const std::uint64_t changed =
        static_cast<std::uint64_t>(std::ranges::mismatch(whole, damaged).in1 - whole.begin());
    Reader reader(damaged);
    for (const UnflushedTail& bounds : {whole_tail, small, UnflushedTail{}}) {
        const std::optional<std::uint64_t> start = torn_fragment_start(reader, bounds);
        expect_fixed_point(damaged, start, bounds);
        if (changed == whole.size() && damaged.size() == whole.size()) {
            if (start)
                std::abort();
            continue;
        }
        const auto first_changed =
            std::ranges::find_if(file.pieces, [&](const Piece& piece) { return piece.end > changed; });
        if (first_changed != file.pieces.end() && start.value_or(damaged.size()) < first_changed->start)
            std::abort();
    }

    const std::uint64_t kept = torn_fragment_start(reader, whole_tail).value_or(damaged.size());
    std::int64_t video_samples = 0;
    std::int64_t video_ticks = 0;
    bool on_a_boundary = kept == file.movie_end;
    for (const Piece& piece : file.pieces) {
        if (piece.end > kept)
            break;
        on_a_boundary = piece.end == kept;
        if (!unchanged(piece.start, piece.data_start) ||
            std::ranges::any_of(piece.samples, [&](const Sample& sample) {
                return sample.coded && !unchanged(sample.offset, sample.offset + sample.size);
            }))
            std::abort();
        video_samples += piece.video_samples;
        video_ticks += piece.video_ticks;
    }
    // A box whose size lost its first bytes to a page may be read as a shorter one, and the cut may then be
    // inside it, where nothing of the writer's is known.
    if (!on_a_boundary)
        return;
    Reader cut(damaged.substr(0, kept));
    const auto length = read_video_length(cut);
    if (!length || length->frames != video_samples ||
        length->seconds != static_cast<double>(video_ticks) / video_timescale)
        std::abort();
}

} // namespace

// The readers hold memory in proportion to the file, whatever its boxes claim: for inputs of at most 64 KiB,
// a single allocation of 64 MB fails the run, and so does a process of 256 MB, of which the sanitizer's own
// memory takes some 90, unless it is given limits of its own. Inputs reach 64 KiB, so that the media data of
// a torn file spans whole pages, which the judge of the unflushed tail reads for zeros.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static char process[] = "-rss_limit_mb=256";
    static char allocation[] = "-malloc_limit_mb=64";
    static char length[] = "-max_len=65536";
    for (char* option : {process, allocation, length}) {
        const std::string_view name =
            std::string_view(option).substr(0, std::string_view(option).find('=') + 1);
        if (std::ranges::none_of(arguments, [&](const char* argument) {
                return argument && std::string_view(argument).starts_with(name);
            }))
            arguments.insert(arguments.begin() + 1, option);
    }
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size()) - 1;
    *argv = arguments.data();
    return 0;
}

// The sanitizer holds back a quarter of a gigabyte of freed memory to catch late uses, which would fill the
// limit above with what the readers gave back; a smaller hold still catches a use soon after a free.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    Reader reader(std::string(data, size));
    const auto times = read_mp4_sample_times(reader);
    if (std::ranges::adjacent_find(times.seconds, std::greater_equal{}) != times.seconds.end() ||
        times.seconds.size() > sample_budget(reader))
        std::abort();
    if (const auto timing = read_mp4_keyframes(reader))
        timing->video.keyframe_at_or_before(1.5);
    probe_mp4_tracks(reader);
    check_fragments(reader);
    // The bounds from the input's last bytes, which change the least of a file.
    const std::size_t bound_bytes = std::min<std::size_t>(size, 8);
    Input bounds_input(data + size - bound_bytes, bound_bytes);
    check_torn_fragment(std::string(data, size), small_bounds(bounds_input));

    Input input(data, size);
    const UnflushedTail small = small_bounds(input);
    const WholeFile file = make_whole_file(input);
    check_whole_file(file, small);
    check_damaged_file(file, input, small);
    return 0;
}
