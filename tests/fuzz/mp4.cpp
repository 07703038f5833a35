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

/// A run of zeros of up to two pages and a bit, which fills a page wherever it begins: a page of them in the
/// samples of H.264 is damage, and in those of PCM silence or between the samples is not.
std::string zero_run(Input& input) {
    return zeros(input.next(3) * 4096 + input.next(256));
}

/// The sound of a whole file: AAC, whose samples hold no page of zeros, or PCM, whose silence may.
enum class Sound { Aac, Pcm };

/// A fragment of H.264 samples in track 1 and sound in track 2, with its "mdat", all of it whole. Each
/// sample lasts as long as the input says, none at all included.
std::string fragment(Input& input, int length_size, Sound sound, std::int64_t& video_samples,
                     std::int64_t& video_ticks) {
    std::string video_fields;
    std::string video_data;
    for (std::uint32_t samples = input.next(6); samples > 0; --samples, ++video_samples) {
        std::string sample;
        for (std::uint32_t units = input.next(3) + 1; units > 0; --units) {
            std::string unit(1 + input.next(200), static_cast<char>(1 + input.next(255)));
            // Zeros that fill no page of the file, inside a NAL unit whose length has room for them.
            if (length_size > 1 && input.next(8) == 0)
                unit += zeros(input.next(4000)) + "u";
            sample += be(unit.size(), length_size) + unit;
        }
        const std::uint32_t duration = input.next(4) == 0 ? 0 : input.next(3) == 0 ? 30 * input.next(20) : 1;
        video_ticks += duration;
        video_fields += be(duration, 4) + be(sample.size(), 4);
        video_data += sample;
    }
    std::string sound_fields;
    std::string sound_data;
    for (std::uint32_t samples = input.next(4); samples > 0; --samples) {
        const std::string sample =
            sound == Sound::Pcm && input.next(2) == 0
                ? zero_run(input) + "s"
                : std::string(4 + input.next(8), static_cast<char>(1 + input.next(255)));
        sound_fields += be(input.next(2) * 1024, 4) + be(sample.size(), 4);
        sound_data += sample;
    }
    const bool sound_first = input.next(2) == 1;
    const std::string padding = input.next(3) == 0 ? zero_run(input) : std::string(input.next(3), 'p');
    const auto movie_fragment = [&](std::uint64_t data_start) {
        const std::uint64_t video_at = data_start + (sound_first ? sound_data.size() : 0);
        const std::uint64_t sound_at = data_start + (sound_first ? 0 : video_data.size());
        const std::string video = box("traf", box("tfhd", be(0x20000, 4) + be(1, 4)) +
                                                  box("trun", be(0x301, 4) + be(video_fields.size() / 8, 4) +
                                                                  be(video_at, 4) + video_fields));
        const std::string sound = box("traf", box("tfhd", be(0x20000, 4) + be(2, 4)) +
                                                  box("trun", be(0x301, 4) + be(sound_fields.size() / 8, 4) +
                                                                  be(sound_at, 4) + sound_fields));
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
    const Sound sound = input.next(2) == 0 ? Sound::Aac : Sound::Pcm;
    // An "esds" of AAC LC, or PCM of 16 bits.
    const std::string sound_entry =
        sound == Sound::Aac
            ? box("mp4a", zeros(28) + box("esds", zeros(4) + "\x03\x19" + zeros(3) + "\x04\x11\x40" +
                                                      zeros(12) + "\x05\x02\x11\x90\x06\x01\x02"))
            : box("sowt", zeros(28));
    const std::string sound_tables = box("stts", zeros(8)) + box("stsd", zeros(4) + be(1, 4) + sound_entry);
    const std::string extends =
        box("mvex", box("trex", zeros(4) + be(1, 4) + be(1, 4) + be(1, 4) + zeros(8)) +
                        box("trex", zeros(4) + be(2, 4) + be(1, 4) + be(1024, 4) + be(4, 4) + zeros(4)));
    std::string bytes =
        box("ftyp", "isom") +
        box("moov", box("mvhd", zeros(12) + be(1000, 4) + zeros(4)) + track(1, "vide", 30, video_tables) +
                        track(2, "soun", 48000, sound_tables) + extends);
    std::int64_t video_samples = 0;
    std::int64_t video_ticks = 0;
    // Within a limit that keeps a run's memory small, whatever the input.
    for (int boxes = 0; boxes < 64 && !input.empty() && bytes.size() < 1 << 16; ++boxes)
        bytes += input.next(2) == 0 ? fragment(input, length_size, sound, video_samples, video_ticks)
                                    : other_box(input);

    Reader reader(bytes);
    const auto length = read_video_length(reader);
    if (torn_fragment_start(reader) || !length || length->frames != video_samples ||
        length->seconds != static_cast<double>(video_ticks) / 30)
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
