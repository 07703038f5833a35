/*
 * Records real windows on a virtual display, with sound from a private sound server, and reads the
 * resulting files back to check pictures, tones, timing and tracks. The fixture provides the
 * display, a folder and a small capture config, which each test adjusts before start_capture;
 * wait_recording then gives the outcome that is compared with the file. Some tests go below that
 * and poll a frame source or a sound stream directly. Others take something away during a
 * recording, such as the window, the display or room for the file, and check what is left.
 */
#include "base/numbers.hpp"
#include "base/scope_exit.hpp"
#include "base/text.hpp"
#include "mp4/video_length.hpp"
#include "recorder/capture_target.hpp"
#include "recorder/frame_poll.hpp"
#include "recorder/hardware_encoders.hpp"
#include "recorder/recording.hpp"
#include "recorder/video_lock.hpp"
#include "scratch/linux/running_game.hpp"
#include "scratch/linux/sound_server.hpp"
#include "scratch/linux/virtual_display.hpp"
#include "support/linux/environment.hpp"
#include "support/linux/media_probe.hpp"
#include "support/testing.hpp"

#include <pthread.h>
#include <sys/resource.h>

#include <csignal>
#include <set>
#include <thread>

namespace quorvine::recorder {
namespace {

using namespace test;
using standin::RunningGame;
using standin::SoundServer;
using standin::VirtualDisplay;
using namespace testing;

// The same colour as the C04020 that start_game passes on the command line; the two must change
// together.
constexpr Colour game_colour = {0xC0, 0x40, 0x20};

// Allows 6 steps per channel, because lossy encoding and the conversion to video colours and back
// do not return exact values. The colour found is printed when the match fails.
MATCHER_P(IsAbout, wanted, "") {
    *result_listener << arg.red << ' ' << arg.green << ' ' << arg.blue;
    return std::abs(arg.red - wanted.red) <= 6 && std::abs(arg.green - wanted.green) <= 6 &&
           std::abs(arg.blue - wanted.blue) <= 6;
}

class Capture : public Test {
protected:
    // The program runs under the fixture's name, which holds the process id, so that test
    // processes running side by side do not find each other's game.
    RunningGame start_game(const char* tone = "none") {
        return RunningGame({"--log", "none", "--window", "400x240", "--colour", "C04020", "--tone", tone}, {},
                           name);
    }

    /// True once the file has grown by more than the encoder can have held back.
    bool goes_on_recording() {
        // Counts from what the file holds at the call, so it can be used again after each
        // disturbance to show that recording went on.
        const int before = count_fragments(file);
        return eventually([&] { return count_fragments(file) >= before + 4; });
    }

    void command_window(const char* verb, std::vector<std::string> arguments = {}) {
        // The verb and the window's handle go before the other arguments, as in "windowsize",
        // handle, "1001", "333". The handle is looked up at each call, and at(0) throws if no
        // window is listed.
        arguments.insert(arguments.begin(), {verb, std::to_string(platform::list_windows().at(0).handle)});
        output_of("xdotool", arguments);
    }

    ScratchFolder folder;
    // Optional so that a test can take the display away during a recording. It comes before
    // on_display, which is made from its environment and is destroyed before it.
    std::optional<VirtualDisplay> display{std::in_place, 800, 480};
    ScopedEnvironment on_display{display->environment()};
    std::string name = fmt::format("game-{}.exe", platform::current_process_id());
    Path file = folder / "試合: 1.mp4";
    CaptureConfig config = {.output_path = file,
                            .window_process = name,
                            .width = 320,
                            .height = 180,
                            .fps = 30,
                            .bitrate_kbps = 300,
                            .gop_frames = 10};
};

TEST_F(Capture, TheVideoHasItsSizeRateKeyframesAndColours) {
    const RunningGame game = start_game();
    // Fills the whole 800x480 display in blue, so a recording of the screen area instead of the
    // window would show blue rather than the game's colour.
    const RunningGame cover({"--log", "none", "--window", "800x480", "--colour", "0000FF", "--tone", "none"},
                            {}, "cover.exe");
    config.max_duration_sec = 1.5;
    const CaptureOutcome outcome = start_capture(config).wait_recording();

    ASSERT_EQ(outcome.error, std::nullopt);
    EXPECT_TRUE(outcome.finalized);
    EXPECT_THAT(outcome.encoder, Optional(HasSubstr("H.264")));
    EXPECT_THAT(probe(file, "", "stream=codec_name,profile,width,height,color_range,color_space,duration"),
                ElementsAre("h264,High,320,180,tv,bt709,1.500000"));
    std::vector<std::string> packets;
    // 1.5 seconds at 30 frames per second are 45 packets. With a keyframe every 10 frames, packet
    // 10 must read "0.333333,K_" and packet 11 "0.366667,__".
    for (int n = 0; n < 45; ++n)
        packets.push_back(fmt::format("{:.6f},{}_", n / 30.0, n % 10 == 0 ? 'K' : '_'));
    EXPECT_EQ(probe(file, "v", "packet=pts_time,flags"), packets);
    // The covered window shows from the first time that it draws itself.
    EXPECT_THAT(decode_colours(file).back(), IsAbout(game_colour));
}

/// The system's encoder, held up for a while after it is handed some of the frames.
class StallingEncoder final : public platform::Encoder {
public:
    StallingEncoder(std::unique_ptr<platform::Encoder> encoder, std::set<std::int64_t> stalled_after)
        : encoder_(std::move(encoder)), stalled_after_(std::move(stalled_after)) {}

    std::optional<std::string> encoder_name() const override { return encoder_->encoder_name(); }

    Result<void> write_video_frame(platform::VideoSurface surface, std::chrono::nanoseconds time) override {
        // The frame is handed on before the stall, so the pause lies between it and the next one.
        // A failed write returns here and is not counted.
        TRY(encoder_->write_video_frame(std::move(surface), time));
        // Frames are numbered from 0. The sleep holds the caller's thread, so the recorder cannot
        // hand over pictures meanwhile.
        if (stalled_after_.contains(frames_++))
            std::this_thread::sleep_for(std::chrono::seconds(1));
        return {};
    }

    Result<void> write_audio_samples(std::size_t track, std::int64_t first_frame,
                                     std::span<const std::int16_t> samples) override {
        return encoder_->write_audio_samples(track, first_frame, samples);
    }

    Result<void> finalize() override { return encoder_->finalize(); }

private:
    std::unique_ptr<platform::Encoder> encoder_;
    std::set<std::int64_t> stalled_after_;
    std::int64_t frames_ = 0;
};

// A picture held over a stall is one sample that lasts until the next picture, inside a fragment and at a
// fragment's end alike, and the record's length and frames are what the file plays.
TEST_F(Capture, APictureHeldOverAStallLastsUntilTheNextOne) {
    const RunningGame game = start_game();
    config.max_duration_sec = 4;
    config.audio_sources = {default_microphone_source()};
    CaptureSystem system;
    // Replaces this one operation; the rest of the system keeps its defaults.
    system.open_encoder =
        [](const platform::CaptureDevice& device,
           const platform::EncoderSettings& settings) -> Result<std::unique_ptr<platform::Encoder>> {
        // The fourth frame is inside the first fragment, the twentieth ends the second.
        return std::unique_ptr<platform::Encoder>(std::make_unique<StallingEncoder>(
            TRY(platform::open_encoder(device, settings)), std::set<std::int64_t>{4, 19}));
    };
    const CaptureOutcome outcome = start_capture(config, system).wait_recording();
    ASSERT_EQ(outcome.error, std::nullopt);

    std::vector<double> times;
    for (const std::string& time : probe(file, "v", "packet=pts_time"))
        times.push_back(parse_double(time).value());
    // The stall must not be filled with repeated pictures: the file has one packet for each frame
    // that the outcome counts.
    ASSERT_EQ(std::ssize(times), outcome.frames);
    // The stall lasts one second after frame 4 and again after frame 19; 0.9 leaves room for the
    // timing of the pictures around it.
    EXPECT_GT(times.at(5) - times.at(4), 0.9);
    EXPECT_GT(times.at(20) - times.at(19), 0.9);
    // The samples' durations leave no gap: they add up to where the last one ends.
    const mp4::VideoLength length = mp4::read_video_length(file).value();
    EXPECT_EQ(length.frames, outcome.frames);
    // The last picture has no successor and lasts one frame, 1/30 of a second.
    EXPECT_NEAR(length.seconds, times.back() + 1.0 / 30, 1e-6);
    EXPECT_NEAR(length.seconds, outcome.duration_sec, 1e-6);
    const std::vector<std::string> streams = probe(file, "", "stream=duration");
    // The video, the mix and the microphone's own track: a single source still gives two sound
    // tracks.
    ASSERT_EQ(streams.size(), 3U);
    EXPECT_EQ(streams[0], fmt::format("{:.6f}", outcome.duration_sec));
    // The sound ends within one of its encoder's frames of the picture.
    for (const std::string& stream : streams)
        EXPECT_NEAR(parse_double(stream).value(), outcome.duration_sec, 1024.0 / 48000) << stream;
}

TEST_F(Capture, TheMonitorCanGoIntoAPlainFile) {
    const RunningGame game = start_game();
    // Without a process to look for, the recording takes the whole monitor.
    config.window_process.reset();
    config.fragmented_mp4 = false;
    config.max_duration_sec = 0.2;
    ASSERT_TRUE(start_capture(config).wait_recording().finalized);

    EXPECT_EQ(count_fragments(file), 0);
    // The game's 400x240 window covers a quarter of the 800x480 display, and the rest is black, so
    // the mean colour is a quarter of the game's: 48, 16, 8.
    const Colour quarter = {game_colour.red / 4, game_colour.green / 4, game_colour.blue / 4};
    // 0.2 seconds at 30 frames per second are 6 pictures.
    EXPECT_THAT(decode_colours(file), AllOf(SizeIs(6), Each(IsAbout(quarter))));
}

// The lock of a video that the caller made is a lock on the recording only while the encoder writes that
// very file: one made anew under the name would leave the lock on a file that nothing names.
TEST_F(Capture, TheEncoderWritesTheFileThatTheCallerMadeAndLocked) {
    config.window_process.reset();
    config.max_duration_sec = 0.5;
    config.output_made = true;
    // Creates the file before the recording starts, as output_made promises, and holds the lock
    // until the end of the test.
    VideoLock lock = must(VideoLock::create(file));
    const CaptureOutcome outcome = start_capture(config).wait_recording();
    ASSERT_TRUE(outcome.finalized) << outcome.error.value_or("");

    const platform::FileInfo held = must(lock.file().info());
    // An equal id shows that the name still leads to the file under the lock; one put in its place
    // would have another id.
    EXPECT_EQ(held.id, must(platform::file_info(file)).id);
    EXPECT_EQ(held.size, must(platform::file_info(file)).size);
    EXPECT_EQ(std::ssize(decode_colours(file)), outcome.frames);
    // The lock is still held here, so a second taker must be refused even though the recording is
    // over.
    EXPECT_FALSE(VideoLock::take(file));
}

TEST_F(Capture, EachSourceHasItsOwnTrackBehindTheMix) {
    const SoundServer sound;
    const ScopedEnvironment with_sound(sound.environment());
    const auto tone = [](const char* hz) {
        return std::vector<std::string>{"--log", "none", "--window", "none", "--tone", hz};
    };
    const RunningGame game = start_game("440");
    // This name ends with the game's whole name, so a source that matched by suffix would put 1300
    // Hz on the game's track.
    const RunningGame chat(tone("1300"), {}, "chat-" + name);
    // Plays into the sink behind the microphone, so its tone arrives as microphone sound and not
    // as that of a program being recorded.
    const RunningGame voice(tone("2500"), {{"PULSE_SINK", SoundServer::microphone_sink}}, "voice.exe");
    // Belongs to no source, so 3700 Hz must be missing from all five tracks, the mix included.
    const RunningGame music(tone("3700"), {}, "music.exe");
    config.audio_sources = {
        {"game", name}, {"chat", "chat-" + name}, {"absent", "absent-" + name}, default_microphone_source()};
    config.max_duration_sec = 3;
    config.fps = 5;
    const CaptureOutcome outcome = start_capture(config).wait_recording();

    ASSERT_EQ(outcome.error, std::nullopt);
    EXPECT_THAT(outcome.tracks,
                ElementsAre(TrackOutcome{"game", true}, TrackOutcome{"chat", true},
                            TrackOutcome{"absent", false, "取り込みに失敗: アプリが起動していない"},
                            TrackOutcome{"マイク", false}));
    EXPECT_THAT(probe(file, "a", "stream=codec_name,sample_rate,channels,start_time"),
                AllOf(SizeIs(5), Each("aac,48000,2,0.000000")));
    // In track order: the mix, game, chat, the absent program and the microphone. The absent one
    // keeps its place as a silent track, so later tracks do not move up.
    const std::vector<double> tones_by_track[] = {{440, 1300, 2500}, {440}, {1300}, {}, {2500}};
    for (int track = 0; track < 5; ++track) {
        const std::vector<float> samples = decode_track(file, track);
        // A machine too slow to keep up leaves more sound than video.
        EXPECT_GE(samples.size(), 3U * 48000);
        // A tone that belongs on the track has a level of 0.25 and any other 0. On track 1, 440 Hz
        // must lie near 0.25 and the other three near 0.
        for (const double hz : {440, 1300, 2500, 3700})
            EXPECT_NEAR(tone_level(samples, hz), std::ranges::count(tones_by_track[track], hz) * 0.25, 0.04)
                << track << ": " << hz;
    }
}

TEST_F(Capture, AProgramsSoundIncludesChildrenThatStartLater) {
    const SoundServer sound;
    const ScopedEnvironment with_sound(sound.environment());
    // Opened for the test's own process before either game exists, so both tones can only come
    // from children started later.
    const auto stream =
        must(platform::open_sound_stream(platform::current_process_id(), platform::SampleFormat::Float32));
    const RunningGame first = start_game("440");
    const RunningGame second = start_game("1300");

    // Each try begins with an empty buffer, so silence from before the games play does not weigh
    // on later tries. 4800 left samples are a tenth of a second, and the limit of 50 reads ends a
    // try on a stream that delivers nothing.
    EXPECT_TRUE(eventually([&] {
        std::vector<float> left;
        for (int reads = 0; reads < 50 && left.size() < 4800; ++reads) {
            for (const platform::AudioPacket& packet : stream->read(std::chrono::milliseconds(100))) {
                // Samples alternate left and right; steps of two keep the left ones.
                for (std::size_t i = 0; i < packet.samples.size(); i += 2)
                    left.push_back(packet.samples[i] / 32768.0F);
            }
        }
        return tone_level(left, 440) > 0.22 && tone_level(left, 1300) > 0.22;
    }));
}

TEST_F(Capture, TheSourceFollowsTheWindowsSize) {
    const RunningGame game = start_game();
    const auto device = must(platform::create_capture_device());
    const auto source =
        must(must(find_capture_target({}, *device, name))->start_frame_source({320, 180, 30}));
    // Polled once without waiting: a source must have a picture as soon as it has started.
    EXPECT_EQ(must(poll_frame(*source)), PollResult::NewFrame);

    command_window("windowsize", {"1001", "333"});
    EXPECT_TRUE(eventually([&] { return must(poll_frame(*source)) == PollResult::SizeChanged; }));
    // By the time a poll reports the change, the source already gives the new size. The odd width
    // and height must come through unrounded.
    EXPECT_EQ(source->source_size(), (platform::FrameSize{1001, 333}));
    command_window("windowunmap");
    // Frames from before the window was hidden may still come first, hence the repeated polls. A
    // hidden window gives no pictures but is no error either.
    EXPECT_TRUE(eventually([&] { return must(poll_frame(*source)) == PollResult::NothingNew; }));
    command_window("windowmap");
    EXPECT_TRUE(eventually([&] { return must(poll_frame(*source)) == PollResult::NewFrame; }));
}

TEST_F(Capture, AResizedOrClosedWindowDoesNotEndTheRecording) {
    RunningGame game = start_game();
    Recording recording = start_capture(config);
    ASSERT_TRUE(goes_on_recording());
    command_window("windowsize", {"640", "400"});
    ASSERT_TRUE(goes_on_recording());
    // With its window gone the recording has no new pictures, yet the file must keep growing until
    // the stop is asked for.
    game.child().kill();
    ASSERT_TRUE(goes_on_recording());
    recording.request_stop("試合終了");
    const CaptureOutcome outcome = recording.wait_recording();

    EXPECT_EQ(outcome.error, std::nullopt);
    // The window grew to 640x400 during the recording, but the video keeps the size from the
    // config.
    EXPECT_THAT(probe(file, "v", "stream=width,height"), ElementsAre("320,180"));
    const std::vector<Colour> colours = decode_colours(file);
    ASSERT_EQ(std::ssize(colours), outcome.frames);
    // The last picture comes from after the game was closed and still shows its colour, not black.
    EXPECT_THAT(colours.back(), IsAbout(game_colour));
}

TEST_F(Capture, LosingTheDisplayEndsTheRecordingWithAWholeFile) {
    // Points at a socket that does not exist, so the microphone fails. That must stay the track's
    // own error while the video goes on.
    const ScopedEnvironment without_sound(
        Environment{{"PULSE_SERVER", "unix:" + to_utf8(folder / "nothing")}});
    config.window_process.reset();
    config.audio_sources = {default_microphone_source()};
    Recording recording = start_capture(config);
    ASSERT_TRUE(goes_on_recording());
    // Ends the display under a running recording; on_display still names it, so there is no other
    // display to turn to.
    display.reset();
    const CaptureOutcome outcome = recording.wait_recording();

    EXPECT_THAT(outcome.error, Optional(StartsWith("画面の取り込み: ")));
    EXPECT_THAT(outcome.tracks.at(0).error, Optional(StartsWith("取り込みに失敗: ")));
    EXPECT_TRUE(outcome.finalized);
    EXPECT_EQ(std::ssize(decode_colours(file)), outcome.frames);
}

TEST_F(Capture, AFullDiskEndsTheRecordingAndKeepsWhatWasWritten) {
    config.window_process.reset();
    Recording recording = start_capture(config);
    ASSERT_TRUE(goes_on_recording());
    CaptureOutcome outcome;
    {
        rlimit usual{};
        ::getrlimit(RLIMIT_FSIZE, &usual);
        // Exceeding the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // lets the write fail with "File too large" instead, so this must come before the limit is
        // lowered.
        const auto usual_handler = std::signal(SIGXFSZ, SIG_IGN);
        // The limit is raised again before the signal gets its usual handler back. Both happen at
        // the end of this block, before the file is examined.
        const ScopeExit restore([&] {
            ::setrlimit(RLIMIT_FSIZE, &usual);
            std::signal(SIGXFSZ, usual_handler);
        });
        // Lowers only the soft limit, to one byte. The hard limit stays, because an ordinary
        // process could not raise it again. The limit holds for the whole process and so reaches
        // the recording's threads.
        const rlimit full{1, usual.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &full);
        outcome = recording.wait_recording();
    }
    EXPECT_EQ(outcome.error, "映像の書き込み: File too large");
    EXPECT_FALSE(outcome.finalized || outcome.empty);
    // goes_on_recording saw at least 4 fragments of 10 frames each in the file, and those 40
    // pictures must still decode.
    EXPECT_GE(decode_colours(file).size(), 40U);
}

TEST_F(Capture, AFileThatCannotBeCreatedNamesItsStage) {
    config.window_process.reset();
    config.output_path = folder / "missing/match.mp4";
    EXPECT_EQ(start_capture(config).wait_recording().error, "出力ファイルを開く: No such file or directory");
}

TEST(Threads, ARecordingWithoutAThreadIsFinishedAtOnce) {
    // A default stack size of 2^60 bytes is more than can be mapped, so creating a thread with
    // default attributes fails. The defaults belong to the whole process, so the usual ones are
    // saved first and put back at the end of the test.
    pthread_attr_t usual;
    pthread_attr_t impossible;
    ::pthread_getattr_default_np(&usual);
    ::pthread_attr_init(&impossible);
    ::pthread_attr_setstacksize(&impossible, std::size_t{1} << 60);
    ::pthread_setattr_default_np(&impossible);
    const ScopeExit restore([&] { ::pthread_setattr_default_np(&usual); });

    Recording recording = start_capture(default_capture_config("unused.mp4"));
    // Checked before any wait: with no thread to finish it, the recording must already be over
    // when start_capture returns, or wait_recording could wait for ever.
    EXPECT_TRUE(recording.is_finished());
    EXPECT_THAT(recording.wait_recording().error, Optional(StartsWith("録画のスレッドを作れない: ")));
    // The probe must also come back under the same condition, with an empty list.
    EXPECT_TRUE(probe_hardware_encoders().empty());
}

} // namespace
} // namespace quorvine::recorder
