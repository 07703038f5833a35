// A minute of 720p60 with three audio tracks, beside the ffmpeg command line doing the same, and beside
// our own recording without its flushes to the disk. Then 15 s of the game's clock, beside spinning
// processes and alone: how long the video is beside its sound and the time that passed, and how well its
// pictures keep to the clock.
#include "base/numbers.hpp"
#include "base/text.hpp"
#include "platform/process.hpp"
#include "ratio.hpp"
#include "recorder/recording.hpp"
#include "scratch/linux/running_game.hpp"
#include "scratch/linux/sound_server.hpp"
#include "scratch/linux/virtual_display.hpp"
#include "support/linux/busy_machine.hpp"
#include "support/linux/environment.hpp"
#include "support/linux/media_probe.hpp"
#include "support/linux/picture_clock.hpp"
#include "support/testing.hpp"

#include <sys/resource.h>

#include <fstream>
#include <thread>

using namespace quorvine;
using namespace std::chrono_literals;

namespace {

constexpr int seconds = 60;
constexpr int fps = 60;

// User and system time together, for this process or for its children, as `whose` says. Children
// count only once they have ended and been waited for.
double cpu_seconds(int whose) {
    rusage usage{};
    ::getrusage(whose, &usage);
    // The microseconds of both may add up to more than a second, which the division carries over:
    // 700,000 and 600,000 give 1.3 s.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The first two fields of statm are the total and the resident size in pages; the total is read
// only to get past it. With pages of 4,096 bytes, 10,000 resident pages are 40.96 MB.
double resident_megabytes() {
    double total_pages = 0;
    double resident_pages = 0;
    std::ifstream("/proc/self/statm") >> total_pages >> resident_pages;
    return resident_pages * ::getpagesize() / 1e6;
}

// The growth is the highest resident size seen after the first ten seconds, less the size at that
// point.
struct Measured {
    recorder::CaptureOutcome outcome;
    double cpu_seconds = 0;
    double megabytes_grown = 0;
};

// An error of the recording stays in the outcome, for the caller to check before using the
// figures.
Measured record(const Path& file, const std::string& game, std::chrono::milliseconds flush_interval) {
    // Taken before the capture starts, so that setting it up is counted too.
    const double cpu_before = cpu_seconds(RUSAGE_SELF);
    recorder::Recording recording =
        recorder::start_capture({.max_duration_sec = seconds,
                                 .output_path = file,
                                 .audio_sources = {{"game", game}, recorder::default_microphone_source()},
                                 .window_process = game,
                                 .fragment_flush_interval = flush_interval});
    // Buffers and encoders fill up at first; only what is added after that counts as growth.
    std::this_thread::sleep_for(10s);
    const double settled = resident_megabytes();
    double peak = settled;
    // Looks twice a second, so a peak shorter than that can go unseen.
    for (; !recording.is_finished(); std::this_thread::sleep_for(500ms))
        peak = std::max(peak, resident_megabytes());
    // The items within braces are evaluated from left to right, so the recording has been waited
    // for before the CPU time is read again.
    return {recording.wait_recording(), cpu_seconds(RUSAGE_SELF) - cpu_before, peak - settled};
}

// Runs ffmpeg on the same screen and sounds. Input 0 is the screen, 1 the speakers and 2 the
// microphone; the output has the mix, then each of the two alone, which makes three audio tracks.
double reference_cpu_seconds(const Path& file, const std::string& display) {
    const std::string command = fmt::format(
        "-v error -thread_queue_size 64 -f x11grab -draw_mouse 0 -framerate 60 -video_size 1280x720 -i {} "
        "-thread_queue_size 1024 -f pulse -fragment_size 1920 -i speakers.monitor "
        "-thread_queue_size 1024 -f pulse -fragment_size 1920 -i microphone.monitor "
        "-filter_complex [1][2]amix=normalize=0[mix] -map 0 -map [mix] -map 1 -map 2 -t {} "
        "-vf scale=flags=bilinear:out_color_matrix=bt709,format=nv12 -r 60 "
        "-c:v libx264 -preset superfast -sc_threshold 0 -bf 0 -g 60 -b:v 8000k -c:a aac -b:a 192k "
        "-movflags empty_moov+frag_keyframe+default_base_moof",
        display, seconds);
    // The command is cut at each space without regard to quotes, so none of its arguments may
    // contain one. The file's path is added afterwards and may.
    const std::vector<std::string_view> words = split(command, " ");
    std::vector<std::string> arguments(words.begin(), words.end());
    arguments.push_back(file);
    // The figure for children is a running total, so only the difference belongs to this ffmpeg.
    const double before = cpu_seconds(RUSAGE_CHILDREN);
    test::output_of("ffmpeg", arguments);
    return cpu_seconds(RUSAGE_CHILDREN) - before;
}

/// The times at which `is_on` begins to hold after a second in which it did not.
template <class T, class Predicate>
std::vector<double> onsets(const std::vector<T>& values, int per_second, Predicate is_on) {
    std::vector<double> times;
    // Starts at zero, so something that is on within the first second is not taken for an onset.
    int off_for = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // At 60 values a second, one that is on at index 180 after 60 or more that were off gives
        // 3.0 s.
        if (is_on(values[i]) && off_for >= per_second)
            times.push_back(static_cast<double>(i) / per_second);
        // A sound wave drops below the threshold many times within one beep, but for far less than
        // a second, so a beep gives one onset and not hundreds.
        off_for = is_on(values[i]) ? 0 : off_for + 1;
    }
    return times;
}

void report_synchrony(const Path& file) {
    // The darkest channel must be above 245, so only a nearly white picture counts as a flash:
    // 250, 250, 240 does not.
    const auto flashes = onsets(test::decode_colours(file), fps, [](test::Colour c) {
        return std::min({c.red, c.green, c.blue}) > 245;
    });
    const auto beeps = onsets(test::decode_track(file, 1), 48000, [](float sample) { return sample > 0.1; });
    if (flashes.empty() || beeps.empty())
        throw std::runtime_error("the recording has no flash or no beep");
    // Takes the beep nearest to the flash, before or after it. A flash at 3.000 s and a beep at
    // 3.020 s give 20 ms; a beep that comes first gives a negative figure.
    const auto beep_after_ms = [&](double flash) {
        return 1000 *
               (std::ranges::min(beeps, {}, [&](double beep) { return std::abs(beep - flash); }) - flash);
    };
    fmt::print("beep after flash: {:.0f} ms at the start, {:.0f} ms at the end (target within 50)\n",
               beep_after_ms(flashes.front()), beep_after_ms(flashes.back()));
}

/// The lengths of a recording of the game's clock, made alone or beside spinning processes.
struct Paced {
    double video_seconds = 0;
    double sound_seconds = 0;
    double wall_seconds = 0;
    double clock_over_video = 0;
};

// Records 15 s of the game named `game`, which must already be running, and throws if the
// recording failed.
Paced record_clock(const Path& file, const std::string& game, bool busy) {
    // Empty unless the machine is to be busy, so that the same code serves both cases.
    std::optional<test::BusyMachine> spinning;
    if (busy)
        spinning.emplace();
    const auto began = std::chrono::steady_clock::now();
    const recorder::CaptureOutcome outcome =
        recorder::start_capture({.max_duration_sec = 15,
                                 .output_path = file,
                                 .audio_sources = {{"game", game}, recorder::default_microphone_source()},
                                 .window_process = game})
            .wait_recording();
    // Includes starting and finishing the capture, so it is somewhat longer than the video even
    // when all goes well.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // The load ends before the file is examined, which need not compete with it.
    spinning.reset();
    if (outcome.error)
        throw std::runtime_error(*outcome.error);
    // One duration per stream: the first is the video's and the third an audio track's. Fewer than
    // three streams make at() throw, while a duration that is no number becomes 0.
    const std::vector<std::string> lengths = test::probe(file, "", "stream=duration");
    const double video = parse_double(lengths.at(0)).value_or(0);
    // For a video of 15 s the bounds are 2 and 13, which keeps its beginning and end out of the
    // comparison.
    return {video, parse_double(lengths.at(2)).value_or(0), wall,
            test::clock_over_video(test::read_picture_clock(file), 2, video - 2)};
}

void report_pacing(const test::ScratchFolder& folder, const std::string& name) {
    // One game serves both recordings, and its clock runs on from the first to the second.
    const standin::RunningGame game({"--log", "none", "--fps", "60", "--clock", "on"}, {}, name);
    const Paced alone = record_clock(folder / "alone.mp4", name, false);
    const Paced busy = record_clock(folder / "busy.mp4", name, true);
    const auto both = [](const char* what, double busy, double alone, const char* target) {
        fmt::print("{}, beside two spinning processes a core and alone: {:.3f} and {:.3f} (target {})\n",
                   what, busy, alone, target);
    };
    // A video of 14.7 s beside 15 s of sound gives 0.98, the edge of the target.
    both("video over sound", busy.video_seconds / busy.sound_seconds,
         alone.video_seconds / alone.sound_seconds, "1.00 within 0.02");
    both("video over the recording's wall time", busy.video_seconds / busy.wall_seconds,
         alone.video_seconds / alone.wall_seconds, "near 1");
    both("the game's clock over the video's time", busy.clock_over_video, alone.clock_over_video,
         "1.00 within 0.05");
}

} // namespace

int main() {
    const test::ScratchFolder folder;
    // The display and the sound server must run before the environment can name them, and the
    // games and recordings below find them through it. Destruction goes the other way, so the
    // environment is restored before the servers stop.
    const standin::VirtualDisplay display;
    const standin::SoundServer sound;
    const test::ScopedEnvironment on_display(display.environment());
    const test::ScopedEnvironment with_sound(sound.environment());
    // Plays a tone into the microphone's sink for as long as main runs, so that the microphone's
    // track has sound to encode. It goes by another name than the game and is not taken for it.
    const standin::RunningGame voice({"--log", "none", "--window", "none", "--tone", "1300"},
                                     {{"PULSE_SINK", standin::SoundServer::microphone_sink}}, "voice.exe");
    // Each side gets a game of its own, so that both see the same pictures.
    const std::string name = fmt::format("game-{}.exe", platform::current_process_id());
    const std::vector<std::string> game_arguments = {"--log", "none", "--fps", "60", "--flash-every", "3"};

    std::optional<standin::RunningGame> game;
    // Twice each, in the order ABBA, so that a drift in the machine's load falls on both alike.
    const auto record_anew = [&](const Path& file, std::chrono::milliseconds flush_interval) {
        // Emplacing ends the previous game before it starts the next, so that two never run under
        // the one name.
        game.emplace(game_arguments, standin::Environment{}, name);
        Measured run = record(file, name, flush_interval);
        if (run.outcome.error)
            throw std::runtime_error(*run.outcome.error);
        return run;
    };
    // The default interval, against which a zero interval stands for no flushes.
    const std::chrono::milliseconds flushing = recorder::CaptureConfig().fragment_flush_interval;
    const Measured ours = record_anew(folder / "ours.mp4", flushing);
    const Measured unflushed = record_anew(folder / "unflushed.mp4", std::chrono::milliseconds::zero());
    const Measured unflushed_again =
        record_anew(folder / "unflushed-again.mp4", std::chrono::milliseconds::zero());
    const Measured ours_again = record_anew(folder / "ours-again.mp4", flushing);
    game.emplace(game_arguments, standin::Environment{}, name);
    const double reference = reference_cpu_seconds(folder / "reference.mp4", display.name());
    // report_pacing starts a game under the same name, so this one must be gone by then.
    game.reset();

    bench::report_ratio("CPU seconds of recording, to ffmpeg's", ours.cpu_seconds, reference, "at most 1.15");
    bench::report_ratio("CPU seconds of two recordings, to two without the flushes to the disk",
                        ours.cpu_seconds + ours_again.cpu_seconds,
                        unflushed.cpu_seconds + unflushed_again.cpu_seconds, "at most 1.05");
    const auto late_percent = [](const Measured& run) {
        // A recording has 60 * 60 = 3,600 frames, so 36 late ones are 1 per cent.
        return 100.0 * static_cast<double>(run.outcome.late_frames) / (seconds * fps);
    };
    fmt::print("late frames: {:.2f}% and {:.2f}%; without the flushes {:.2f}% and {:.2f}% (target under 1)\n",
               late_percent(ours), late_percent(ours_again), late_percent(unflushed),
               late_percent(unflushed_again));
    fmt::print("resident growth after 10 s: {:.1f} MB (target under 5)\n", ours.megabytes_grown);
    // Uses the first recording, as a flash and a beep come from the game every few seconds in it.
    report_synchrony(folder / "ours.mp4");
    report_pacing(folder, name);
}
