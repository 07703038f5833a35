#include "mp4/fragments.hpp"
#include "mp4/keyframes.hpp"
#include "mp4/sample_times.hpp"
#include "mp4/torn_fragment.hpp"
#include "mp4/track_probe.hpp"
#include "mp4/video_length.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <vector>

using namespace quorvine::mp4;

namespace {

void check_fragments(Reader& reader) {
    const BoxList top_level = reader.top_level();
    const auto movie = top_level.first("moov");
    const auto defaults = movie ? read_track_defaults(reader, *movie) : std::nullopt;
    for (const std::uint32_t track_id : {1, 2})
        if (defaults && present_samples(reader, top_level, track_id, *defaults).ticks < 0)
            std::abort();
    if (const auto length = read_video_length(reader); length && (length->frames < 0 || length->seconds < 0))
        std::abort();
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

// What is cut off is torn no more, and what is left of a torn file has nothing torn. The reader of a file
// on the disk, which recovery uses, judges it as the reader of bytes in memory does.
void check_torn_fragment(const std::string& bytes) {
    static const ScratchFile scratch;
    Reader reader(bytes);
    const auto start = torn_fragment_start(reader);
    auto on_disk = Reader::open(scratch.write(bytes));
    if (!on_disk || torn_fragment_start(*on_disk) != start || on_disk->read_failure())
        std::abort();
    if (!start)
        return;
    Reader kept(bytes.substr(0, *start));
    if (*start >= bytes.size() || torn_fragment_start(kept))
        std::abort();
}

/// The input, a byte at a time, and zeros once it is used up.
class Input {
public:
    Input(const char* data, std::size_t size) : data_(data, size) {}

    bool empty() const { return data_.empty(); }
    std::uint32_t next(std::uint32_t below) {
        if (data_.empty())
            return 0;
        const auto byte = static_cast<unsigned char>(data_.front());
        data_.remove_prefix(1);
        return byte % below;
    }

private:
    std::string_view data_;
};

std::string be(std::uint64_t value, int bytes) {
    std::string text;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        text += static_cast<char>(value >> shift);
    return text;
}

std::string zeros(std::size_t count) {
    return std::string(count, '\0');
}

std::string box(std::string_view kind, std::string_view payload = {}) {
    return be(payload.size() + 8, 4).append(kind).append(payload);
}

std::string track(std::uint32_t id, std::string_view handler, std::uint32_t timescale,
                  std::string_view tables) {
    return box("trak",
               box("tkhd", zeros(12) + be(id, 4)) +
                   box("mdia", box("mdhd", zeros(12) + be(timescale, 4) + zeros(4)) +
                                   box("hdlr", zeros(8).append(handler)) + box("minf", box("stbl", tables))));
}

/// A fragment of H.264 samples in track 1 and sound in track 2, with its "mdat", all of it whole.
std::string fragment(Input& input, int length_size, std::int64_t& video_samples) {
    std::string video_sizes;
    std::string video_data;
    for (std::uint32_t samples = input.next(6); samples > 0; --samples, ++video_samples) {
        std::string sample;
        for (std::uint32_t units = input.next(3) + 1; units > 0; --units) {
            const std::uint32_t length = 1 + input.next(200);
            sample += be(length, length_size) + std::string(length, static_cast<char>(1 + input.next(255)));
        }
        video_sizes += be(sample.size(), 4);
        video_data += sample;
    }
    const std::uint32_t sound_samples = input.next(4);
    const std::string sound_data(4 * sound_samples, static_cast<char>(1 + input.next(255)));
    const bool sound_first = input.next(2) == 1;
    const std::string padding(input.next(3), 'p');
    const auto movie_fragment = [&](std::uint64_t data_start) {
        const std::uint64_t video_at = data_start + (sound_first ? sound_data.size() : 0);
        const std::uint64_t sound_at = data_start + (sound_first ? 0 : video_data.size());
        const std::string video = box("traf", box("tfhd", be(0x20000, 4) + be(1, 4)) +
                                                  box("trun", be(0x201, 4) + be(video_sizes.size() / 4, 4) +
                                                                  be(video_at, 4) + video_sizes));
        const std::string sound =
            box("traf", box("tfhd", be(0x20000, 4) + be(2, 4)) +
                            box("trun", be(1, 4) + be(sound_samples, 4) + be(sound_at, 4)));
        return box("moof", sound_first ? sound + video : video + sound);
    };
    const std::string media = sound_first ? sound_data + video_data : video_data + sound_data;
    return movie_fragment(movie_fragment(0).size() + 8) + box("mdat", media + padding);
}

/// A whole box of a kind that holds no samples.
std::string other_box(Input& input) {
    static constexpr std::string_view kinds[] = {"free", "skip", "sidx", "ssix", "styp", "prft",
                                                 "emsg", "uuid", "mfra", "mdat", "moov"};
    std::string kind(kinds[input.next(std::size(kinds))]);
    if (input.next(2) == 1)
        for (char& letter : kind)
            letter = static_cast<char>(std::max<std::uint32_t>(1, input.next(256)));
    if (kind == "moof")
        kind = "mooF";
    std::string payload(input.next(40), 'o');
    for (char& byte : payload)
        byte = static_cast<char>(input.next(256));
    return box(kind, payload);
}

// A file of whole boxes in any order, whose fragments hold whole samples, is never cut, and the length
// reader counts every one of its frames.
void check_whole_file(const char* data, std::size_t size) {
    Input input(data, size);
    const int length_size = static_cast<int>(input.next(4)) + 1;
    const std::string configuration =
        box("avcC", std::string{1, 100, 0, 31, static_cast<char>(0xFC | (length_size - 1))});
    const std::string video_tables =
        box("stts", zeros(8)) + box("stsd", zeros(4) + be(1, 4) + box("avc1", zeros(78) + configuration));
    const std::string extends =
        box("mvex", box("trex", zeros(4) + be(1, 4) + be(1, 4) + be(1, 4) + zeros(8)) +
                        box("trex", zeros(4) + be(2, 4) + be(1, 4) + be(1024, 4) + be(4, 4) + zeros(4)));
    std::string bytes =
        box("ftyp", "isom") +
        box("moov", box("mvhd", zeros(12) + be(1000, 4) + zeros(4)) + track(1, "vide", 30, video_tables) +
                        track(2, "soun", 48000, box("stts", zeros(8))) + extends);
    std::int64_t video_samples = 0;
    for (int boxes = 0; boxes < 64 && !input.empty(); ++boxes)
        bytes += input.next(2) == 0 ? fragment(input, length_size, video_samples) : other_box(input);

    Reader reader(bytes);
    const auto length = read_video_length(reader);
    if (torn_fragment_start(reader) || !length || length->frames != video_samples)
        std::abort();
}

} // namespace

// The readers hold memory in proportion to the file, whatever its boxes claim: the run fails from 100 MB on,
// unless it is given a limit of its own.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static char limit[] = "-rss_limit_mb=100";
    if (std::ranges::none_of(
            arguments, [](std::string_view argument) { return argument.starts_with("-rss_limit_mb="); })) {
        arguments.insert(arguments.begin() + 1, limit);
        arguments.push_back(nullptr);
        *argc = static_cast<int>(arguments.size()) - 1;
        *argv = arguments.data();
    }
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
    if (std::ranges::adjacent_find(times.seconds, std::greater_equal{}) != times.seconds.end())
        std::abort();
    if (const auto timing = read_mp4_keyframes(reader))
        timing->video.keyframe_at_or_before(1.5);
    probe_mp4_tracks(reader);
    check_fragments(reader);
    check_torn_fragment(std::string(data, size));
    check_whole_file(data, size);
    return 0;
}
