#include "base/guarded.hpp"
#include "recorder/fake_machine.hpp"
#include "recorder/hardware_encoders.hpp"
#include "recorder/recording.hpp"
#include "recorder/video_lock.hpp"
#include "recorder/worker.hpp"
#include "support/testing.hpp"

#include <numeric>

namespace quorvine::recorder {
namespace {

using namespace std::chrono_literals;
using test::must;
using testing::ElementsAre;

constexpr std::chrono::nanoseconds frame_interval = 16'666'667ns;

class Worker : public testing::Test {
protected:
    CaptureOutcome record_for(double seconds) {
        config.max_duration_sec = seconds;
        return recorder_worker(config, system, never_cancelled);
    }

    test::ScratchFolder folder;
    CaptureConfig config = default_capture_config(folder / "match.mp4");
    FakeMachine machine;
    CaptureSystem system = machine.system();
};

TEST_F(Worker, RepeatsTheLastPictureAndEndsEveryTrackWithTheVideo) {
    const auto began = machine.now;
    const CaptureOutcome outcome = record_for(1.5);

    EXPECT_EQ(outcome.error, std::nullopt);
    EXPECT_EQ(outcome.frames, 90);
    EXPECT_EQ(outcome.duration_sec, 1.5);
    EXPECT_EQ(outcome.late_frames, 0U);
    EXPECT_EQ(outcome.encoder, "Fake encoder");
    EXPECT_TRUE(outcome.finalized && !outcome.empty);
    EXPECT_LT(std::chrono::abs(machine.now - began - 89 * 16'666'667ns), 1us);
    EXPECT_EQ(machine.opened_with->audio_tracks, 3U);
    for (const std::size_t track : {0, 1, 2})
        EXPECT_EQ(machine.written.samples[track].size(), 72000U * 2);
}

std::vector<std::int64_t> slots_of(const std::vector<Written::Frame>& frames) {
    std::vector<std::int64_t> slots;
    for (const Written::Frame& frame : frames)
        slots.push_back(frame.time / frame_interval);
    return slots;
}

std::vector<std::int64_t> slots_from(std::int64_t first, std::int64_t end) {
    std::vector<std::int64_t> slots(end - first);
    std::iota(slots.begin(), slots.end(), first);
    return slots;
}

// A hitch of a few frames is caught up frame by frame; after a stall the loop goes on at the slot that is
// due, and the picture made before it holds over the slots in between, so that what follows is not stamped
// early.
TEST_F(Worker, AfterAStallThePictureHoldsAndTheLoopGoesOnAtTheSlotThatIsDue) {
    struct Case {
        std::chrono::milliseconds stall;
        std::vector<std::int64_t> slots;
        std::uint64_t late_frames;
    };
    std::vector<std::int64_t> held = slots_from(0, 11);
    std::ranges::copy(slots_from(129, 240), std::back_inserter(held));
    const Case cases[] = {{60ms, slots_from(0, 240), 2}, {2000ms, held, 118}};
    for (const Case& c : cases) {
        machine = {};
        config.audio_sources.clear();
        const auto began = machine.now;
        machine.on_video_frame = [&](std::int64_t number) { machine.now += number == 10 ? c.stall : 0ms; };
        const CaptureOutcome outcome = record_for(4);

        EXPECT_EQ(slots_of(machine.written.video_frames), c.slots) << c.stall;
        for (const Written::Frame& frame : machine.written.video_frames)
            EXPECT_EQ(frame.time, frame.time / frame_interval * frame_interval);
        EXPECT_EQ(outcome.late_frames, c.late_frames);
        EXPECT_EQ(outcome.frames, std::ssize(c.slots));
        EXPECT_EQ(outcome.duration_sec, 4);
        EXPECT_LT(machine.now - began, 4s);
        EXPECT_EQ(machine.opened_with->audio_tracks, 0U);
        EXPECT_TRUE(machine.written.blocks.empty());
    }
}

// Each turn takes longer than a frame interval: the picture of each moment of the video is what the screen
// showed then, whatever falls out, and the sound of every track ends with the last picture.
TEST_F(Worker, AMachineThatCannotKeepUpKeepsEachPictureAtItsMoment) {
    machine.on_video_frame = [&](std::int64_t) { machine.now += frame_interval * 3 / 2; };
    const CaptureOutcome outcome = record_for(4);

    const std::vector<Written::Frame>& frames = machine.written.video_frames;
    ASSERT_EQ(std::ssize(frames), outcome.frames);
    EXPECT_LT(outcome.frames, 200);
    for (const Written::Frame& frame : frames) {
        EXPECT_GE(frame.made_at, frame.time);
        EXPECT_LE(frame.made_at - frame.time, 100ms) << frame.time;
    }
    const std::int64_t slots = frames.back().time / frame_interval + 1;
    EXPECT_GT(slots, 240 - 7);
    EXPECT_DOUBLE_EQ(outcome.duration_sec, slots / 60.0);
    EXPECT_GE(outcome.late_frames, static_cast<std::uint64_t>(slots - outcome.frames));
    for (const std::size_t track : {0, 1, 2})
        EXPECT_EQ(std::ssize(machine.written.samples[track]), slots * 800 * 2) << track;
}

TEST_F(Worker, TheGrowingVideoIsFlushedBesideTheFrameLoopUntilItIsClosed) {
    Guarded<std::vector<Path>> flushed;
    std::atomic<bool> closing = false;
    std::atomic<bool> flushed_while_closing = false;
    system.sync_file = [&](const Path& path) -> Result<void> {
        flushed.lock()->push_back(path);
        flushed_while_closing = flushed_while_closing || closing;
        return {};
    };
    machine.on_finalize = [&] { closing = true; };
    config.fragment_flush_interval = 1ms;
    // The loop waits for flushes in the middle of a frame: a flush on the loop's own thread never comes.
    machine.on_video_frame = [&](std::int64_t number) {
        if (number == 10) {
            EXPECT_TRUE(test::eventually([&] { return flushed.lock()->size() >= 3; }));
        }
    };
    EXPECT_EQ(record_for(1).error, std::nullopt);

    EXPECT_THAT(flushed.copy(), testing::Each(config.output_path));
    EXPECT_FALSE(flushed_while_closing);
    EXPECT_TRUE(machine.written.finalized);
}

// A disk that refused one flush may call the same lost pages clean at the next, so a refusal that the flush
// after writing them again does not answer is carried to the outcome, whatever later flushes answer.
TEST_F(Worker, AFlushThatTheDiskRefusedPutsTheVideoAtRisk) {
    std::atomic<int> flushes = 0;
    system.sync_file = [&](const Path&) -> Result<void> {
        if (++flushes <= 2)
            return fail("Input/output error (os error 5)");
        return {};
    };
    config.fragment_flush_interval = 1ms;
    machine.on_video_frame = [&](std::int64_t number) {
        if (number == 10) {
            EXPECT_TRUE(test::eventually([&] { return flushes >= 3; }));
        }
    };
    const CaptureOutcome refused = record_for(1);
    EXPECT_EQ(refused.error, std::nullopt);
    EXPECT_TRUE(refused.finalized);
    EXPECT_EQ(refused.flush_refusal, "Input/output error (os error 5)");

    system.sync_file = [](const Path&) -> Result<void> { return {}; };
    EXPECT_EQ(record_for(1).flush_refusal, std::nullopt);
}

// A caller that made the video and holds its lock keeps both: the encoder writes that file, the recorder
// takes no lock of its own, and a recording without a picture leaves the file for the caller to remove.
TEST_F(Worker, AVideoThatTheCallerMadeIsWrittenInPlaceAndLeftToIt) {
    std::optional<VideoLock> lock = must(VideoLock::create(config.output_path));
    const platform::FileId made = must(lock->file().info()).id;
    config.output_made = true;
    const CaptureOutcome outcome = record_for(1);
    EXPECT_TRUE(outcome.finalized);
    EXPECT_TRUE(machine.opened_with->output_made);
    EXPECT_FALSE(outcome.video_lock);
    EXPECT_EQ(must(platform::file_info(config.output_path)).id, made);
    EXPECT_EQ(must(lock->file().info()).size, 5U);

    machine.arriving.clear();
    config.first_frame_timeout = 3s;
    EXPECT_TRUE(record_for(1).empty);
    EXPECT_THAT(folder.files(), ElementsAre("match.mp4"));
    EXPECT_FALSE(VideoLock::take(config.output_path));
}

// Another instance's start leaves a video whose lock it cannot take; whoever finalises the files holds it
// on through the outcome until the record is final.
TEST_F(Worker, TheVideoIsLockedFromItsFirstFrameUntilItsOutcomeGoes) {
    std::vector<bool> locked_while_written;
    machine.on_video_frame = [&](std::int64_t number) {
        if (number == 0 || number == 59)
            locked_while_written.push_back(!VideoLock::take(config.output_path));
    };
    std::optional<CaptureOutcome> outcome = record_for(1);
    EXPECT_THAT(locked_while_written, ElementsAre(true, true));
    EXPECT_TRUE(outcome->video_lock);
    EXPECT_FALSE(VideoLock::take(config.output_path));
    outcome.reset();
    EXPECT_TRUE(VideoLock::take(config.output_path));
}

TEST_F(Worker, SoundIsPlacedFromTheFirstPictureAndItsLastPacketsAreKept) {
    // Holds its sound back until the recorder has written the last frame and pumped for the last time.
    struct LastMoment final : platform::SoundStream {
        std::vector<platform::AudioPacket> read(std::chrono::milliseconds) override {
            reading.store(true);
            released.wait(false);
            return std::exchange(packets, {});
        }

        std::vector<platform::AudioPacket> packets;
        std::atomic<bool> reading = false;
        std::atomic<bool> released = false;
    };
    auto stream = std::make_unique<LastMoment>();
    LastMoment& sound = *stream;
    sound.packets = {{std::vector<std::int16_t>(96000, 1), system.qpc_now()},
                     {std::vector<std::int16_t>(96000, 2), system.qpc_now() + 1s}};
    system.open_sound_stream = [&](auto, auto) { return std::move(stream); };
    config.audio_sources = {default_microphone_source()};
    constexpr int polls_in_a_second = 500;
    machine.arriving.insert(machine.arriving.begin(), polls_in_a_second, std::nullopt);

    recorder_worker(config, system, [&] {
        if (machine.written.video_frames.size() < 15)
            return false;
        EXPECT_TRUE(test::eventually([&] { return sound.reading.load(); }));
        sound.released = true;
        sound.released.notify_one();
        return true;
    });
    EXPECT_EQ(machine.written.samples[1], std::vector<std::int16_t>(24000, 2));
}

TEST_F(Worker, ASourceThatFailsLeavesASilentTrackWithItsReason) {
    config.audio_sources = {game_audio_source(),
                            discord_audio_source(),
                            default_microphone_source(),
                            {"refused", "pid:1"},
                            {"crashed", "pid:2"}};
    system.open_sound_stream = [working = system.open_sound_stream](std::optional<std::uint32_t> process,
                                                                    auto format) {
        if (process == 2U)
            throw std::runtime_error("expected by the test");
        return process == 1U ? fail("no device") : working(process, format);
    };
    const CaptureOutcome outcome = record_for(0.1);

    EXPECT_EQ(outcome.error, std::nullopt);
    EXPECT_THAT(outcome.tracks,
                ElementsAre(TrackOutcome{"VALORANT", true},
                            TrackOutcome{"Discord", false, "取り込みに失敗: アプリが起動していない"},
                            TrackOutcome{"マイク", false},
                            TrackOutcome{"refused", false, "取り込みに失敗: no device"},
                            TrackOutcome{"crashed", false, "取り込みに失敗: 取り込みのスレッドが終わった"}));
    EXPECT_EQ(machine.written.samples.size(), 6U);
}

TEST_F(Worker, AFailureBeforeTheEncoderIsOpenNamesItsStageAndDeletesNothing) {
    folder.write("match.mp4", "somebody else's");
    const std::pair<const char*, const char*> cases[] = {
        {"start_media_runtime", "COM・Media Foundation の初期化: 失敗"},
        {"create_capture_device", "D3D11 デバイスの作成: broken"},
        {"enable_capture", "取り込み対象: broken"},
        {"window", "取り込み対象: VALORANT-Win64-Shipping.exe の窓: broken"},
        {"start_frame_source", "画面の取り込みの開始: broken"},
        {"open_encoder", "broken"},
    };
    for (const auto& [operation, error] : cases) {
        machine.faults.after = {{operation, 0}};
        const CaptureOutcome outcome = record_for(1);
        EXPECT_EQ(outcome.error, error);
        EXPECT_TRUE(outcome.tracks.empty() && !outcome.empty && !outcome.finalized) << operation;
    }

    machine.faults.after = {{"primary_monitor", 0}};
    machine.windows.clear();
    EXPECT_EQ(record_for(1).error, "取り込み対象: VALORANT-Win64-Shipping.exe の窓が見つからない");
    config.window_process.reset();
    EXPECT_EQ(record_for(1).error, "取り込み対象: 主モニター: broken");
    EXPECT_EQ(folder.read("match.mp4"), "somebody else's");
}

TEST_F(Worker, AFailureMidwayKeepsAndClosesWhatWasWritten) {
    struct Case {
        std::map<std::string, int> faults;
        std::optional<std::string> error;
        std::int64_t frames;
        std::optional<std::string> finalize_error;
    };
    const Case cases[] = {
        {{{"take_frame", 6}}, "画面の取り込み: broken", 5},
        {{{"convert_frame", 5}}, "縮小・色変換: broken", 5},
        {{{"write_video", 5}, {"write_audio", 0}}, "映像の書き込み: broken", 5},
        {{{"write_audio", 0}}, "音声の書き込み: broken", 32},
        {{{"write_audio", 3}}, "音声の書き切り: broken", 36},
        {{{"finalize", 0}}, std::nullopt, 36, "ファイルを閉じる（Finalize）: broken"},
    };
    for (const Case& c : cases) {
        machine = {.faults = {c.faults}};
        const CaptureOutcome outcome = record_for(0.6);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.frames, c.frames);
        EXPECT_EQ(outcome.finalize_error, c.finalize_error);
        EXPECT_EQ(outcome.finalized, !c.finalize_error);
        EXPECT_EQ(machine.written.finalized, !c.finalize_error);
        EXPECT_THAT(folder.files(), ElementsAre("match.mp4"));
    }
}

TEST_F(Worker, WithoutAPictureNoFileIsLeft) {
    machine.arriving.clear();
    config.first_frame_timeout = 3s;
    const CaptureOutcome timed_out = record_for(1);
    EXPECT_EQ(timed_out.error, "最初の画面: 3 秒待っても届かない");
    EXPECT_TRUE(timed_out.empty && folder.files().empty());

    const CaptureOutcome stopped = recorder_worker(config, system, [] { return true; });
    EXPECT_EQ(stopped.error, std::nullopt);
    EXPECT_TRUE(stopped.empty && !stopped.finalized && folder.files().empty());
    EXPECT_EQ(stopped.tracks.size(), 2U);
}

class Handle : public Worker {
protected:
    Recording start_and_see_a_frame() {
        config.audio_sources.clear();
        machine.on_video_frame = [this](std::int64_t) { has_frame = true; };
        Recording recording = start_capture(config, system);
        EXPECT_TRUE(test::eventually([&] { return has_frame.load(); }));
        return recording;
    }

    std::atomic<bool> has_frame = false;
};

TEST_F(Handle, RunsUntilItIsStoppedAndIsCollectedOnce) {
    Recording recording = start_and_see_a_frame();
    EXPECT_FALSE(recording.is_finished());
    recording.request_stop("試合終了");
    ASSERT_TRUE(test::eventually([&] { return recording.is_finished(); }));
    EXPECT_TRUE(recording.wait_recording().finalized);
    EXPECT_TRUE(recording.is_finished());
    EXPECT_THROW(recording.wait_recording(), std::logic_error);
}

TEST_F(Handle, DestroyingItFinishesTheFile) {
    start_and_see_a_frame();
    EXPECT_TRUE(machine.written.finalized);
}

TEST_F(Handle, AnExceptionOnTheThreadBecomesTheOutcome) {
    machine.on_video_frame = [](std::int64_t) { throw std::runtime_error("expected by the test"); };
    Recording recording = start_capture(config, system);
    ASSERT_TRUE(test::eventually([&] { return recording.is_finished(); }));
    const CaptureOutcome outcome = recording.wait_recording();
    EXPECT_EQ(outcome.error, "録画のスレッドが異常終了した");
    EXPECT_TRUE(outcome.tracks.empty() && !outcome.finalized && !outcome.empty);
}

TEST(HardwareEncoders, TheProbeListsEveryCodecAndAv1NeedsAName) {
    std::vector<VideoCodec> codecs;
    for (const HardwareEncoder& encoder : probe_hardware_encoders()) {
        codecs.push_back(encoder.codec);
        EXPECT_THAT(encoder.names, testing::Each(testing::Not(testing::StartsWith("lib"))));
    }
    EXPECT_THAT(codecs, ElementsAre(VideoCodec::H264, VideoCodec::Hevc, VideoCodec::Av1));
    EXPECT_FALSE(is_av1_available({{VideoCodec::H264, {"card"}}, {VideoCodec::Av1, {}}}));
    EXPECT_TRUE(is_av1_available({{VideoCodec::H264, {}}, {VideoCodec::Av1, {"card"}}}));
}

} // namespace
} // namespace quorvine::recorder
