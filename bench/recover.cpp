#include "mp4/torn_fragment.hpp"
#include "mp4/video_length.hpp"
#include "platform/file.hpp"
#include "platform/files.hpp"
#include "ratio.hpp"
#include "support/mp4_boxes.hpp"
#include "support/testing.hpp"

#include <cstdlib>
#include <fstream>
#include <limits>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quorvine;
using test::box;
using test::words;

namespace {

constexpr int seconds = 3600;
constexpr int fps = 60;
constexpr int sound_per_second = 47;
// About 8 Mbit/s of video and 150 kbit/s of sound.
constexpr std::int64_t frame_size = 16'000;
constexpr std::int64_t sound_size = 400;
/// The last seconds are written in full; before them the media data are holes, which the check never reads.
constexpr int written_seconds = 15;

std::string track(std::int64_t id, std::string_view handler, std::int64_t timescale,
                  std::string_view tables) {
    return box("trak", box("tkhd", words({0, 0, 0, id})) +
                           box("mdia", box("mdhd", words({0, 0, 0, timescale, 0})) +
                                           box("hdlr", words({0, 0}).append(handler)) +
                                           box("minf", box("stbl", tables))));
}

std::string movie() {
    const std::string configuration = box("avcC", std::string{1, 100, 0, 42, static_cast<char>(0xFF)});
    const std::string video = box("stts", words({0, 0})) +
                              box("stsd", words({0, 1}) + box("avc1", std::string(78, '\0') + configuration));
    return box("ftyp", "isom") +
           box("moov", box("mvhd", words({0, 0, 0, 1000, 0})) + track(1, "vide", 60'000, video) +
                           track(2, "soun", 48'000, box("stts", words({0, 0}))) +
                           box("mvex", box("trex", words({0, 1, 1, 1000, 0, 0})) +
                                           box("trex", words({0, 2, 1, 1024, 0, 0}))));
}

/// A second of video and sound as the recorder writes it, each frame one NAL unit.
std::string movie_fragment(int second) {
    const auto runs = [&](std::int64_t data_offset) {
        std::string video_sizes;
        for (int frame = 0; frame < fps; ++frame)
            video_sizes += words({frame_size});
        std::string sound_sizes;
        for (int packet = 0; packet < sound_per_second; ++packet)
            sound_sizes += words({sound_size});
        const std::int64_t sound_offset = data_offset + fps * frame_size;
        return box("moof", box("mfhd", words({0, second + 1})) +
                               box("traf", box("tfhd", words({0x20000, 1})) +
                                               box("tfdt", words({0x1000000, 0, second * 60'000})) +
                                               box("trun", words({0x201, fps, data_offset}) + video_sizes)) +
                               box("traf", box("tfhd", words({0x20000, 2})) +
                                               box("trun", words({0x201, sound_per_second, sound_offset}) +
                                                               sound_sizes)));
    };
    return runs(std::ssize(runs(0)) + 8);
}

Path write_recording(const test::ScratchFolder& folder) {
    const Path path = folder / "quorvine_2025-03-14_21-05-09.recording.mp4";
    std::ofstream file(path, std::ios::binary);
    file << movie();
    const std::int64_t media_size = fps * frame_size + sound_per_second * sound_size;
    std::string frame = words({frame_size - 4}) + std::string(frame_size - 4, 'v');
    const std::string media = [&] {
        std::string bytes;
        for (int index = 0; index < fps; ++index)
            bytes += frame;
        return bytes + std::string(sound_per_second * sound_size, 's');
    }();
    for (int second = 0; second < seconds; ++second) {
        file << movie_fragment(second) << words({media_size + 8}) << "mdat";
        if (second < seconds - written_seconds)
            file.seekp(media_size, std::ios::cur);
        else
            file << media;
    }
    return path;
}

/// A crafted file that the start may meet: fragments whose video samples have no bytes and last no time, as
/// many of each as their media data has bytes, `per_fragment` in each, with a field of their own for each
/// sample or without.
Path write_crafted(const test::ScratchFolder& folder, std::string_view name, std::int64_t fragments,
                   std::int64_t per_fragment, bool with_fields) {
    const Path path = folder / fmt::format("{}.recording.mp4", name);
    std::ofstream file(path, std::ios::binary);
    file << movie();
    const std::string fields = with_fields ? std::string(8 * per_fragment, '\0') : std::string();
    const auto moof = [&](std::int64_t data_offset) {
        return box("moof",
                   box("traf", box("tfhd", words({0x20018, 1, 0, 0})) +
                                   box("trun", words({with_fields ? 0x301 : 1, per_fragment, data_offset}) +
                                                   fields)));
    };
    const std::string fragment = moof(std::ssize(moof(0)) + 8) + box("mdat", std::string(per_fragment, 'c'));
    for (std::int64_t index = 0; index < fragments; ++index)
        file << fragment;
    return path;
}

/// What the start does with an interrupted recording's video: the cut, then the length for its record.
std::optional<mp4::VideoLength> check(const Path& video) {
    test::must(mp4::cut_torn_fragment(video));
    return mp4::read_video_length(video);
}

/// The peak memory of a process of its own that checks `video`, in MB, so that nothing of this one's counts.
double peak_mb_of_check(const Path& video) {
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string path = to_utf8(video);
        ::execl("/proc/self/exe", "bench_recover", "--check", path.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        std::abort();
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--check") {
        check(to_path(argv[2]));
        return 0;
    }
    const test::ScratchFolder folder;
    const Path video = write_recording(folder);
    const std::uint64_t size = std::filesystem::file_size(video);

    double ours = 0;
    double reference = 0;
    std::optional<mp4::VideoLength> length;
    for (int round = 0; round < 2; ++round) {
        ours = bench::best_seconds(5, [&] { test::must(mp4::cut_torn_fragment(video)); });
        reference = bench::best_seconds(5, [&] { length = mp4::read_video_length(video); });
    }
    // What was measured kept every frame.
    if (std::filesystem::file_size(video) != size || !length || length->frames != seconds * fps)
        std::abort();
    fmt::print("an hour's recording: {:.2f} GB in {} fragments, the last {} s of media data written\n",
               static_cast<double>(size) / 1e9, seconds, written_seconds);
    bench::report_ratio("checking a recovered hour's recording for a torn fragment / reading its length",
                        ours, reference, "at most 3");

    // A plain start: the cut and the length of that hour's recording.
    double plain = 0;
    for (int round = 0; round < 2; ++round)
        plain = bench::best_seconds(5, [&] { length = check(video); });
    fmt::print("peak memory of a plain start's check, in MB (a figure): {:.0f}\n", peak_mb_of_check(video));
    struct Crafted {
        std::string_view name;
        std::int64_t fragments;
        std::int64_t per_fragment;
        bool with_fields;
        /// Whether the check leaves it as it is: one whose first fragment claims more samples than the
        /// file's budget is not judged, and a bound never starts a cut.
        bool left_whole;
    };
    for (const Crafted& crafted :
         {Crafted{"12 fragments of a million samples", 12, 1'000'000, false, true},
          Crafted{"4,096 fragments of 4,096 samples with their fields", 4096, 4096, true, false}}) {
        // On the disk before its check, as a start finds a recording that a crash left.
        const auto written = [&] {
            const Path path = write_crafted(folder, "crafted", crafted.fragments, crafted.per_fragment,
                                            crafted.with_fields);
            test::must(platform::sync_file(path));
            return path;
        };
        const std::uint64_t crafted_size = std::filesystem::file_size(written());
        // A check that cuts the file leaves nothing to check for the next run: each run checks one written
        // anew, and only the check is timed.
        double time = std::numeric_limits<double>::infinity();
        std::optional<mp4::VideoLength> claimed;
        Path file;
        for (int run = 0; run < 10; ++run) {
            file = written();
            time = std::min(time, bench::best_seconds(1, [&] { claimed = check(file); }));
        }
        // Players refuse such a file for its samples of no bytes. The judged one is cut back to its movie
        // box, whose length says no frames; the other keeps its bytes, and its length says nothing.
        const bool as_expected =
            crafted.left_whole
                ? !claimed && std::filesystem::file_size(file) == crafted_size
                : claimed == mp4::VideoLength{} && std::filesystem::file_size(file) == movie().size();
        if (!as_expected)
            std::abort();
        file = written();
        fmt::print("a crafted video of {} samples of no bytes and no duration ({}; {:.0f} MB)\n",
                   crafted.fragments * crafted.per_fragment, crafted.name,
                   static_cast<double>(crafted_size) / 1e6);
        bench::report_ratio("  its check at the start / a plain start's", time, plain, "near 1");
        fmt::print("  peak memory of its check, in MB (a figure): {:.0f} (target within 100)\n",
                   peak_mb_of_check(file));
        std::filesystem::remove(file);
    }
}
